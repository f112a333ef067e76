/*
 * Runs each test against a registered window class whose procedure logs every message before
 * acting on it. SetUp connects to the X server and registers the class, the creation helpers make
 * windows from it, and TearDown undoes all this and empties the queue. The log, the WM_CREATE
 * answer and the last creation record are globals, because a window procedure has no access to the
 * fixture object. Waiting is done by polling: PumpUntil retrieves and dispatches inside WaitUntil,
 * which sets the time limit for both.
 */
#include "tests/platform/standin_fixture.h"

#include "shell/pixel_format_request.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>

const char TEST_CLASS_NAME[] = "StandinTest";
LRESULT createResult = 0;
CreateRecord lastCreate;

namespace {

const auto WAIT_BOUND = std::chrono::seconds(10);
const auto WAIT_STEP = std::chrono::milliseconds(10);

std::vector<ReceivedMessage> received;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    received.push_back(ReceivedMessage{hWnd, uMsg, wParam, lParam});
    if (uMsg == WM_CREATE) {
        const CREATESTRUCTA *create = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        lastCreate = CreateRecord{create->lpszName, create->lpszClass, create->cx, create->cy};
        // Returned without asking DefWindowProcA, so a test that sets this to -1 makes
        // CreateWindowExA fail, as Win32 defines it.
        return createResult;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

}  // namespace

void StandinTest::SetUp()
{
    // These globals outlive a test, so what the previous one left has to be reset here.
    createResult = 0;
    received.clear();
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = TEST_CLASS_NAME;
    ASSERT_NE(RegisterClassA(&wc), 0);
}

void StandinTest::TearDown()
{
    // Comes first, because a fault still pending would otherwise hit the cleanup calls below.
    // Windows go before their class, which cannot be unregistered while one exists, and the queue
    // is drained last so that no message reaches the next test.
    StandinClearFaults();
    StandinRecordMessageBoxes(0);
    StandinTakeMessageBoxes();
    wglMakeCurrent(NULL, NULL);
    for (HWND window : createdWindows) {
        if (StandinIsWindow(window))
            DestroyWindow(window);
    }
    EXPECT_TRUE(UnregisterClassA(TEST_CLASS_NAME, GetModuleHandleA(NULL)));
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    }
    if (display)
        XCloseDisplay(display);
}

HWND StandinTest::CreateTestWindow(const std::string &title, int clientWidth, int clientHeight)
{
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    RECT rect = {0, 0, clientWidth, clientHeight};
    // Grows the client rectangle by the frame. Left and top may become negative, so the outer size
    // is a difference and not just right and bottom.
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, exStyle);
    HWND window = CreateWindowExA(exStyle, TEST_CLASS_NAME, title.c_str(), style, 0, 0, rect.right - rect.left,
                                  rect.bottom - rect.top, NULL, NULL, GetModuleHandleA(NULL), NULL);
    if (window)
        createdWindows.push_back(window);
    return window;
}

HWND StandinTest::CreateFocusedWindow(const std::string &title)
{
    HWND window = CreateTestWindow(title);
    if (!window)
        return NULL;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    Window xWindow = FindXWindow(display, title);
    bool focused = WaitUntil([&] {
        Window focus;
        int revert;
        XGetInputFocus(display, &focus, &revert);
        return xWindow != None && focus == xWindow;
    });
    // SDL learns of the focus a little later; its activation message must not land in a test.
    PumpUntil(IsActivation(WA_ACTIVE));
    TakeReceived();
    return focused ? window : NULL;
}

std::vector<ReceivedMessage> StandinTest::TakeReceived()
{
    std::vector<ReceivedMessage> taken;
    taken.swap(received);
    return taken;
}

std::function<bool(const MSG &)> IsActivation(WORD state)
{
    return [state](const MSG &msg) { return msg.message == WM_ACTIVATE && LOWORD(msg.wParam) == state; };
}

PIXELFORMATDESCRIPTOR ProgramRequest()
{
    return pixelFormatRequest;
}

bool WaitUntil(const std::function<bool()> &done)
{
    auto deadline = std::chrono::steady_clock::now() + WAIT_BOUND;
    while (!done()) {
        // Asks once more at the deadline, so a condition that came true during the last sleep
        // still counts.
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(WAIT_STEP);
    }
    return true;
}

std::vector<MSG> PumpUntil(const std::function<bool(const MSG &)> &wanted)
{
    std::vector<MSG> retrieved;
    WaitUntil([&] {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            retrieved.push_back(msg);
            DispatchMessageA(&msg);
            // Stops right after dispatching the match; later messages stay queued for the caller.
            if (wanted(msg))
                return true;
        }
        return false;
    });
    return retrieved;
}

int RunCommand(const std::string &command)
{
    int status = system(command.c_str());
    // A command that did not exit normally, for example one killed by a signal, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
