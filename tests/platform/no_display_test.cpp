// With no display to reach, windows fail cleanly and message boxes fall back to their stderr
// line and answer 0; once a display is there, the same process can make windows after all.
#include "tests/platform/standin_fixture.h"
#include "tests/xserver/xvfb.h"

#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> LinesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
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
        wc.lpfnWndProc = DefWindowProcA;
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

// Win32 answers 0 when it cannot make a box, and with no display the stand-in does not try.
TEST_F(NoDisplayTest, MessageBoxWritesItsLineAndAnswersZeroAtOnce)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(NULL, "Initialization Failed.", "ERROR", MB_OK | MB_ICONEXCLAMATION), 0);
    // Look for the program's line only: the system's libraries may have things of their own to say.
    std::string captured = testing::internal::GetCapturedStderr();
    std::vector<std::string> lines = LinesOf(captured);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR: Initialization Failed."), 1) << captured;
}

}  // namespace
