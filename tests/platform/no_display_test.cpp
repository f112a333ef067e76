// With no display to reach, windows fail cleanly and message boxes fall back to their stderr
// line and answer 0; once a display is there, the same process can make windows after all.
#include "tests/platform/standin_fixture.h"
#include "tests/xserver/xvfb.h"

#include <stdlib.h>

#include <string>

namespace {

LRESULT CALLBACK CountingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

HWND CreatePlainWindow()
{
    return CreateWindowExA(0, "No display", "no display", WS_OVERLAPPEDWINDOW, 0, 0, 656, 519, NULL, NULL, NULL,
                           NULL);
}

class NoDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Neither X11 nor Wayland can be found.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XDG_RUNTIME_DIR");
        WNDCLASSA wc = {};
        wc.lpfnWndProc = CountingProc;
        wc.lpszClassName = "No display";
        ASSERT_NE(RegisterClassA(&wc), 0);
    }

    void TearDown() override
    {
        StopXvfb();
        UnregisterClassA("No display", NULL);
    }
};

TEST_F(NoDisplayTest, WindowCreationFailsAndCanBeRetriedOnceADisplayIsThere)
{
    EXPECT_EQ(CreatePlainWindow(), nullptr);
    EXPECT_EQ(CreatePlainWindow(), nullptr);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));

    ASSERT_FALSE(StartXvfb().empty());
    HWND window = CreatePlainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(DestroyWindow(window));
}

// Win32 answers 0 when it cannot make a box. zenity is kept off the path: SDL cannot tell its
// failure to find a display from a dialog closed without a button, and answers as for the latter.
TEST_F(NoDisplayTest, MessageBoxWritesItsLineAndAnswersZeroAtOnce)
{
    const char *path = getenv("PATH");
    std::string oldPath = path ? path : "";
    setenv("PATH", "/nonexistent", 1);
    testing::internal::CaptureStderr();
    int result = MessageBoxA(NULL, "Initialization Failed.", "ERROR", MB_OK | MB_ICONEXCLAMATION);
    std::string output = testing::internal::GetCapturedStderr();
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(output, "ERROR: Initialization Failed.\n");
}

}  // namespace
