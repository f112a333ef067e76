/*
 * Runs an X server as a child process and points DISPLAY at it while it runs. StartXvfb forks,
 * reads the display number from a pipe tied to the child's standard output, then tries connections
 * until one succeeds. StopXvfb ends the child and puts the old DISPLAY back. File-level variables
 * hold the state, so a process has one server at a time.
 */
#include "tests/xserver/xvfb.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Generous bounds: under a parallel test run the server can be slow to come up.
const int START_TIMEOUT_MS = 30000;
const int STOP_TIMEOUT_MS = 10000;
const int POLL_STEP_MS = 20;

pid_t serverPid = -1;
// Tells an unset DISPLAY from an empty one, so that StopXvfb can unset it again.
bool hadDisplay = false;
std::string previousDisplay;

// Runs in the forked child, so only async-signal-safe calls.
[[noreturn]] void RunServer(int displayFd)
{
    // The server goes with the test process, whichever way that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDERR_FILENO);
    dup2(displayFd, STDOUT_FILENO);
    close(displayFd);
    execl(PRIVATE_XSERVER, PRIVATE_XSERVER, "1280x1024", static_cast<char *>(nullptr));
    // Reached only when execl fails. The child must not return into the test's code; its exit
    // closes the pipe, which the parent reads as end of file.
    _exit(127);
}

// The display number the server writes once it listens, or "" on timeout or exit.
std::string ReadDisplayNumber(int readFd)
{
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_TIMEOUT_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting = {readFd, POLLIN, 0};
        // A quiet or interrupted wait goes round again to check the deadline.
        if (poll(&waiting, 1, POLL_STEP_MS) <= 0)
            continue;
        char c;
        if (read(readFd, &c, 1) != 1)
            return "";
        if (c == '\n')
            return number;
        number += c;
    }
    return "";
}

bool AcceptsConnections(const std::string &display)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_TIMEOUT_MS);
    while (std::chrono::steady_clock::now() < deadline) {
        Display *connection = XOpenDisplay(display.c_str());
        if (connection) {
            XCloseDisplay(connection);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_STEP_MS));
    }
    return false;
}

void EndServer()
{
    // A child that has already exited keeps its pid until waitpid reaps it, so the signal cannot
    // reach another process.
    kill(serverPid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(STOP_TIMEOUT_MS);
    // Zero means the child still runs; once it has ended, this same call reaps it.
    while (waitpid(serverPid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(serverPid, SIGKILL);
            waitpid(serverPid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_STEP_MS));
    }
    serverPid = -1;
}

}  // namespace

std::string StartXvfb()
{
    if (serverPid > 0)
        return getenv("DISPLAY") ? getenv("DISPLAY") : "";
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    // Keeps the read end out of the server program.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0)
        RunServer(fds[1]);
    // Without this the parent would hold a write end itself and never see end of file when the
    // child dies.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return "";
    }
    serverPid = pid;
    std::string number = ReadDisplayNumber(fds[0]);
    close(fds[0]);
    std::string display = ":" + number;
    if (number.empty() || !AcceptsConnections(display)) {
        EndServer();
        return "";
    }
    // Saved only once the server answers, so a failed start leaves DISPLAY as it was.
    const char *current = getenv("DISPLAY");
    hadDisplay = current != nullptr;
    previousDisplay = current ? current : "";
    setenv("DISPLAY", display.c_str(), 1);
    return display;
}

void StopXvfb()
{
    if (serverPid <= 0)
        return;
    EndServer();
    if (hadDisplay)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}
