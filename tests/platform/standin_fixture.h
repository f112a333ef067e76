// What the stand-in's tests share: a registered test class whose window procedure records every
// message it gets, windows made from it, and ways to wait for messages and for the X server.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/standin_testing.h"
#include "tests/xserver/x_window.h"

extern const char TEST_CLASS_NAME[];

struct ReceivedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class StandinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the test class whose client area has this size, made as the shell makes its
    // own; hidden, as CreateWindowExA leaves it. Destroyed by TearDown if still alive.
    HWND CreateTestWindow(const std::string &title, int clientWidth = 640, int clientHeight = 480);
    // Shown and given the focus, and focused in the X server too.
    HWND CreateFocusedWindow(const std::string &title);

    // Messages the test class's procedure got since the last call.
    std::vector<ReceivedMessage> TakeReceived();

    // A connection of the test's own to the X server.
    Display *display = nullptr;

private:
    std::vector<HWND> createdWindows;
};

// What WM_CREATE makes the test procedure return; 0 unless a test changes it.
extern LRESULT createResult;

// What the last WM_CREATE carried, copied while its lParam was still valid.
struct CreateRecord {
    std::string name;
    std::string className;
    int cx;
    int cy;
};
extern CreateRecord lastCreate;

// The pixel format the program asks for (shell/pixel_format_request.cpp).
PIXELFORMATDESCRIPTOR ProgramRequest();

// Calls `done` until it holds or a generous bound passes; the result of its last call.
bool WaitUntil(const std::function<bool()> &done);

// Retrieves, removes and dispatches messages until one matches `wanted` or the bound passes;
// every message retrieved on the way, the matching one last.
std::vector<MSG> PumpUntil(const std::function<bool(const MSG &)> &wanted);

// Whether a message is WM_ACTIVATE with that state in its low word, for PumpUntil.
std::function<bool(const MSG &)> IsActivation(WORD state);

// Runs a shell command with DISPLAY set; its exit status.
int RunCommand(const std::string &command);
