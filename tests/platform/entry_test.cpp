// The stand-in's main: WinMain gets an empty command line, whatever the program is given, and
// the module, and its result becomes the exit status.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace {

struct ProbeRun {
    std::string output;
    int status;
};

ProbeRun RunProbe(const std::string &arguments, int exitStatus)
{
    ProbeRun run = {"", -1};
    std::string command = "ENTRY_STATUS=" + std::to_string(exitStatus) + " " + ENTRY_PROBE + " " + arguments;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct EntryCase {
    const char *arguments;  // as the shell passes them
    int status;
};

TEST(Entry, WinMainGetsAnEmptyCommandLineAndGivesTheExitStatus)
{
    const EntryCase cases[] = {
        {"", 0},
        {"7", 7},
        {"42 two  words", 42},
        {"3 'with space' ''", 3},
    };
    for (const EntryCase &c : cases) {
        ProbeRun run = RunProbe(c.arguments, c.status);
        EXPECT_EQ(run.output, "[] module=1 previous=1 show=1\n") << c.arguments;
        EXPECT_EQ(run.status, c.status) << c.arguments;
    }
}

}  // namespace
