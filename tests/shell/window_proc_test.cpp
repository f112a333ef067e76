// The window procedure, fed through the thread's real message queue to a real render window.
#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "scene/key_state.h"
#include "shell/render_window.h"
#include "tests/shell/shell_fixture.h"

namespace {

class WindowProcTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(CreateRenderWindow("Window procedure", 640, 480), 1);
        DrainMessages();
    }
};

struct KeyCase {
    const char *name;
    UINT message;
    WPARAM code;
    LPARAM lParam;
    bool before;
    bool after;
};

// lParam as the system builds it: repeat count 1, scan code, previous state (bit 30), transition (bit 31).
const KeyCase KEY_CASES[] = {
    {"key down sets the entry", WM_KEYDOWN, 'A', 0x001E0001, false, true},
    {"auto-repeat sets it again", WM_KEYDOWN, 'A', 0x401E0001, true, true},
    {"key up clears it", WM_KEYUP, 'A', static_cast<LPARAM>(0xC01E0001u), true, false},
    {"arrow down", WM_KEYDOWN, VK_UP, 0x01480001, false, true},
    {"F1 down", WM_KEYDOWN, VK_F1, 0x003B0001, false, true},
    {"system key down passes by the table", WM_SYSKEYDOWN, 'A', 0x201E0001, false, false},
    {"F10 passes by the table", WM_SYSKEYDOWN, VK_F10, 0x00440001, false, false},
    {"system key up leaves the entry", WM_SYSKEYUP, 'A', static_cast<LPARAM>(0xE01E0001u), true, true},
};

TEST_F(WindowProcTest, KeyMessagesKeepTheTable)
{
    for (const KeyCase &c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        std::memset(keyDown, 0, sizeof keyDown);
        keyDown[c.code] = c.before;
        bool expected[256];
        std::memcpy(expected, keyDown, sizeof expected);
        expected[c.code] = c.after;
        EXPECT_EQ(Deliver(c.message, c.code, c.lParam), 0);
        EXPECT_EQ(std::memcmp(keyDown, expected, sizeof expected), 0) << "entry " << c.code << " is " << keyDown[c.code];
    }
}

TEST_F(WindowProcTest, KeyCodesPastTheTableLeaveItAlone)
{
    for (bool held : {false, true}) {
        std::memset(keyDown, held, sizeof keyDown);
        for (WPARAM code : {WPARAM(256), WPARAM(257), WPARAM(0x1FF), WPARAM(65535), ~WPARAM(0)}) {
            SCOPED_TRACE(code);
            EXPECT_EQ(Deliver(WM_KEYDOWN, code, 1), 0);
            EXPECT_EQ(Deliver(WM_KEYUP, code, static_cast<LPARAM>(0xC0000001u)), 0);
        }
        for (int code = 0; code < 256; ++code)
            ASSERT_EQ(keyDown[code], held) << "entry " << code;
    }
}

TEST_F(WindowProcTest, ActivationFollowsTheMinimisedWord)
{
    struct {
        WORD state;
        WORD minimised;
        bool active;
    } const cases[] = {
        {WA_ACTIVE, 0, true},       {WA_INACTIVE, 0, true}, {WA_CLICKACTIVE, 0, true},
        {WA_INACTIVE, 1, false},    {WA_ACTIVE, 1, false},  {WA_INACTIVE, 0xFFFF, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << ", minimised " << c.minimised);
        windowActive = !c.active;
        EXPECT_EQ(Deliver(WM_ACTIVATE, MAKEWPARAM(c.state, c.minimised), 0), 0);
        EXPECT_EQ(windowActive, c.active);
    }
}

TEST_F(WindowProcTest, ScreenSaverAndMonitorPowerAreSwallowed)
{
    EXPECT_EQ(Deliver(WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(Deliver(WM_SYSCOMMAND, SC_MONITORPOWER, 2), 0);
    EXPECT_FALSE(DrainMessages());
    EXPECT_TRUE(StandinIsWindow(windowHandle));
}

TEST_F(WindowProcTest, OtherSystemCommandsReachTheDefaultProcedure)
{
    // Only the two commands compared whole are kept back; the default procedure masks the low
    // bits of a close command and turns it into a close request, which posts the quit message.
    for (WPARAM command : {WPARAM(SC_CLOSE), WPARAM(SC_CLOSE | 0x2)}) {
        SCOPED_TRACE(command);
        Deliver(WM_SYSCOMMAND, command, 0);
        WPARAM exitCode = 99;
        EXPECT_TRUE(DrainMessages(&exitCode));
        EXPECT_EQ(exitCode, 0u);
        EXPECT_TRUE(StandinIsWindow(windowHandle));
    }
}

TEST_F(WindowProcTest, CloseRequestPostsQuitAndKeepsTheWindow)
{
    EXPECT_EQ(Deliver(WM_CLOSE, 0, 0), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_TRUE(StandinIsWindow(windowHandle));
}

TEST_F(WindowProcTest, SizeMessagesResetTheProjection)
{
    struct {
        WORD width;
        WORD height;
        GLint viewportHeight;
    } const cases[] = {{320, 200, 200}, {640, 480, 480}, {200, 0, 1}, {0, 0, 1}, {65535, 65535, 65535}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(Deliver(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, c.height)), 0);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLint maxSize[2];
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxSize);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], std::min<GLint>(c.width, maxSize[0]));
        EXPECT_EQ(viewport[3], std::min<GLint>(c.viewportHeight, maxSize[1]));
        if (c.width == 0)
            continue;
        GLfloat projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        const double focal = 1.0 / std::tan(22.5 * M_PI / 180.0);
        const double aspect = double(c.width) / c.viewportHeight;
        EXPECT_NEAR(projection[5], focal, 1e-4);
        EXPECT_NEAR(projection[0], focal / aspect, 1e-4);
    }
}

}  // namespace
