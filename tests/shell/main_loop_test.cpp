// The real WinMain loop in-process over the real stand-in and a real X server: a storm of queued
// messages, every checked stand-in call failing at start, during an F1 re-creation and at the
// end, and the state that F1 keeps.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scene/key_state.h"
#include "scene/scene.h"
#include "shell/render_window.h"
#include "tests/shell/main_loop_fixture.h"
#include "tests/shell/steps.h"
#include "tests/shell/x_window.h"

namespace {

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

const size_t STORM_SIZE = 20000;
// Key-message lParams: repeat count 1, plus the previous-state and transition bits of a release,
// or the Alt bit of a system key.
const LPARAM KEY_DOWN_BITS = 0x00000001;
const LPARAM KEY_UP_BITS = static_cast<LPARAM>(0xC0000001u);
const LPARAM ALT_KEY_DOWN_BITS = 0x20000001;
// Idle passes between the storm and Escape, each of which must draw.
const int DRAWN_PASSES = 20;

// Codes past the table, among them some whose low byte is Escape's or F1's: a table indexed by a
// truncated code would end the loop or re-create the window.
const WPARAM OUT_OF_TABLE_CODES[] = {
    256, 257, 0x100 + VK_ESCAPE, 0x100 + VK_F1, 0x1FF, 0xFFFF, 0x10000 + VK_ESCAPE, ~WPARAM(0),
    ~WPARAM(0xFF) | VK_ESCAPE, ~WPARAM(0) >> 1,
};
// System keys go to the default procedure and never reach the table; Escape or F1 there would end
// the loop or re-create the window.
const WPARAM SYSTEM_KEY_CODES[] = {VK_ESCAPE, VK_F1, VK_F10, VK_UP, 'L'};
// Without SC_CLOSE and its variants, which end the program.
const WPARAM SYSTEM_COMMANDS[] = {
    SC_SCREENSAVE, SC_MONITORPOWER, SC_SCREENSAVE | 0x1, SC_SCREENSAVE | 0xF, SC_MONITORPOWER | 0x2,
    SC_MONITORPOWER | 0xF, SC_KEYMENU,
};
const WPARAM ACTIVATIONS[] = {
    MAKEWPARAM(WA_INACTIVE, 1), MAKEWPARAM(WA_ACTIVE, 0), MAKEWPARAM(WA_CLICKACTIVE, 0xFFFF),
    MAKEWPARAM(WA_INACTIVE, 0),
};
const LPARAM SIZES[] = {
    MAKELPARAM(0, 0), MAKELPARAM(65535, 65535), MAKELPARAM(0, 65535), MAKELPARAM(65535, 0),
    MAKELPARAM(640, 480),
};

template <typename T, size_t count>
T Pick(const T (&table)[count], size_t i)
{
    return table[i % count];
}

// Every kind of message in turn, key codes striding through the table so that the valid ones
// leave some keys held and others released. It ends on the program's size and a plain
// activation, so that the loop draws again afterwards.
std::vector<Posted> MakeStorm()
{
    std::vector<WPARAM> tableCodes;
    for (WPARAM code = 0; code < 256; ++code) {
        if (code != VK_ESCAPE && code != VK_F1)
            tableCodes.push_back(code);
    }
    std::vector<Posted> storm;
    for (size_t i = 0; storm.size() < STORM_SIZE - 2; ++i) {
        size_t turn = i / 8;
        switch (i % 8) {
        case 0: storm.push_back({WM_KEYDOWN, tableCodes[turn * 7 % tableCodes.size()], KEY_DOWN_BITS}); break;
        case 1: storm.push_back({WM_KEYUP, tableCodes[turn * 11 % tableCodes.size()], KEY_UP_BITS}); break;
        case 2: storm.push_back({WM_KEYDOWN, Pick(OUT_OF_TABLE_CODES, turn), KEY_DOWN_BITS}); break;
        case 3: storm.push_back({WM_KEYUP, Pick(OUT_OF_TABLE_CODES, turn * 3), KEY_UP_BITS}); break;
        case 4: storm.push_back({WM_SYSKEYDOWN, Pick(SYSTEM_KEY_CODES, turn), ALT_KEY_DOWN_BITS}); break;
        case 5: storm.push_back({WM_SYSCOMMAND, Pick(SYSTEM_COMMANDS, turn), 0}); break;
        case 6: storm.push_back({WM_ACTIVATE, Pick(ACTIVATIONS, turn), 0}); break;
        default: storm.push_back({WM_SIZE, SIZE_RESTORED, Pick(SIZES, turn)}); break;
        }
    }
    storm.push_back({WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480)});
    storm.push_back({WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0});
    return storm;
}

TEST_F(MainLoopTest, PostedStormKeepsTheTableInBoundsAndTheLoopDrawing)
{
    const std::vector<Posted> storm = MakeStorm();
    ASSERT_EQ(storm.size(), STORM_SIZE);
    bool expected[256] = {};
    for (const Posted &p : storm) {
        if ((p.message == WM_KEYDOWN || p.message == WM_KEYUP) && p.wParam < 256)
            expected[p.wParam] = p.message == WM_KEYDOWN;
    }
    // A storm that left every key alike would make the table check below a weak one.
    int held = static_cast<int>(std::count(expected, expected + 256, true));
    ASSERT_GT(held, 10);
    ASSERT_LT(held, 240);

    // DrawScene advances the angles by the speeds, so changed angles show that a pass drew.
    speedX = 0.5f;
    speedY = 0.25f;
    const int stormPass = 3;
    const int escapePass = stormPass + 1 + DRAWN_PASSES;
    size_t posted = 0;
    bool tableAfterStorm[256] = {};
    bool activeAfterStorm = false;
    GLint viewport[4] = {};
    int drawnPasses = 0;
    int passesAfterEscape = 0;
    float lastX = 0.0f;
    float lastY = 0.0f;
    int result = RunWinMain([&](int pass) {
        if (pass == stormPass) {
            for (const Posted &p : storm)
                posted += StandinQueueInput(windowHandle, p.message, p.wParam, p.lParam) ? 1 : 0;
        } else if (pass == stormPass + 1) {
            std::memcpy(tableAfterStorm, keyDown, sizeof keyDown);
            activeAfterStorm = windowActive;
            glGetIntegerv(GL_VIEWPORT, viewport);
        } else if (pass > stormPass + 1 && pass <= escapePass) {
            drawnPasses += rotationX != lastX || rotationY != lastY;
        } else if (pass > escapePass) {
            ++passesAfterEscape;
        }
        lastX = rotationX;
        lastY = rotationY;
        if (pass == escapePass)
            StandinPushKey(windowHandle, VK_ESCAPE, 1);
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(posted, STORM_SIZE);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(tableAfterStorm[code], expected[code]) << "entry " << code;
    EXPECT_TRUE(activeAfterStorm);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 640, 480}));
    EXPECT_EQ(drawnPasses, DRAWN_PASSES) << "passes after the storm that drew";
    EXPECT_EQ(passesAfterEscape, 1) << "Escape, pushed as a real key, ends the loop on the next idle pass";
    EXPECT_TRUE(BoxesShown({}));
    EXPECT_TRUE(HandlesCleared());
}

TEST_F(MainLoopTest, F1KeepsAnglesSpeedsAndLightingWhileTheNewContextStartsUnlit)
{
    rotationX = 10.0f;
    rotationY = 20.0f;
    speedX = 0.5f;
    speedY = -0.25f;
    struct SceneState {
        float rotationX, rotationY, speedX, speedY;
    };
    SceneState before = {};
    SceneState after = {};
    bool litBefore = false;
    bool lightingEnabledAfter = true;
    int32_t lightingOnAfter = 0;
    bool newContextCurrent = false;
    bool recreating = false;
    bool recreated = false;
    int result = RunWinMain([&](int pass) {
        if (pass == 2)
            StandinPushKey(windowHandle, 'L', 1);
        if (pass == 4) {
            litBefore = lightingOn && glIsEnabled(GL_LIGHTING);
            StandinPushKey(windowHandle, 'L', 0);
            StandinPushKey(windowHandle, VK_F1, 1);
        }
        if (keyDown[VK_F1]) {
            // This pass draws one more frame, then re-creates the window.
            before = {rotationX, rotationY, speedX, speedY};
            recreating = true;
        } else if (recreating && !recreated) {
            after = {rotationX, rotationY, speedX, speedY};
            lightingEnabledAfter = glIsEnabled(GL_LIGHTING);
            lightingOnAfter = lightingOn;
            newContextCurrent = renderContext && wglGetCurrentContext() == renderContext;
            recreated = true;
            StandinPushKey(windowHandle, VK_F1, 0);
            StandinPushKey(windowHandle, VK_ESCAPE, 1);
        }
    });

    EXPECT_EQ(result, 0);
    ASSERT_TRUE(recreated);
    EXPECT_TRUE(litBefore) << "L did not light the first context";
    EXPECT_FLOAT_EQ(after.rotationX, before.rotationX + before.speedX);
    EXPECT_FLOAT_EQ(after.rotationY, before.rotationY + before.speedY);
    EXPECT_EQ(after.speedX, before.speedX);
    EXPECT_EQ(after.speedY, before.speedY);
    EXPECT_EQ(lightingOnAfter, 1);
    EXPECT_FALSE(lightingEnabledAfter) << "the new context is lit";
    EXPECT_TRUE(newContextCurrent);
    EXPECT_TRUE(BoxesShown({}));
}

enum Phase { AT_START, ON_F1, AT_END };

struct Fault {
    std::string name;
    StandinCall call;  // or NO_TEXTURE
    int nth;           // counted from the start of the phase
    Phase phase;
    std::vector<ExpectedBox> boxes;
    Leftover leftover;
};

// Every creation step failing at start and on F1, every teardown step on F1 and at the end.
std::vector<Fault> Faults()
{
    std::vector<Fault> faults;
    for (Phase phase : {AT_START, ON_F1}) {
        for (const CreationStep &step : CREATION_STEPS) {
            // On F1 the teardown's release comes first; the second call is the new context's activation.
            int nth = phase == ON_F1 && step.call == STANDIN_MAKE_CURRENT ? 2 : 1;
            faults.push_back({std::string(step.name) + (phase == AT_START ? "AtStart" : "OnF1"), step.call, nth,
                              phase, {{"ERROR", step.text}}, NOTHING});
        }
    }
    for (Phase phase : {ON_F1, AT_END}) {
        for (const TeardownStep &step : TEARDOWN_STEPS) {
            std::vector<ExpectedBox> boxes;
            for (const char *text : step.texts)
                boxes.push_back({"SHUTDOWN ERROR", text});
            // On F1 the new window still comes up, unless the old class stays registered.
            if (phase == ON_F1 && (step.leftover == WINDOW_AND_CLASS || step.leftover == CLASS))
                boxes.push_back({"ERROR", REGISTER_FAILED});
            faults.push_back({std::string(step.name) + (phase == ON_F1 ? "OnF1" : "AtEnd"), step.call, 1, phase,
                              boxes, step.leftover});
        }
    }
    return faults;
}

// Names the case in test listings instead of its bytes.
void PrintTo(const Fault &fault, std::ostream *os)
{
    *os << fault.name;
}

class FaultTest : public MainLoopTest, public ::testing::WithParamInterface<Fault> {
protected:
    // Arms the fault, or removes the texture, for the phase to come.
    static void Arm(const Fault &fault)
    {
        if (fault.call == NO_TEXTURE)
            SetTexturePresent(false);
        else
            StandinFailCall(fault.call, fault.nth);
    }
};

// The X server's view: SDL's destruction of a window reaches it soon, not at once. The bound only
// catches a window that stays.
bool NoProgramWindowInX()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!FindXWindow("VELTA").found)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_P(FaultTest, IsReportedTornDownAndEndsWithZero)
{
    const Fault &f = GetParam();
    const int f1Pass = 3;
    std::set<HWND> windows;
    std::set<HGLRC> contexts;
    bool recreating = false;
    int recreatedPass = 0;
    if (f.phase == AT_START)
        Arm(f);
    int result = RunWinMain([&](int pass) {
        windows.insert(windowHandle);
        contexts.insert(renderContext);
        if (pass == f1Pass) {
            if (f.phase == ON_F1)
                Arm(f);
            StandinPushKey(windowHandle, VK_F1, 1);
        }
        if (keyDown[VK_F1]) {
            recreating = true;
        } else if (recreating && !recreatedPass) {
            recreatedPass = pass;
            StandinPushKey(windowHandle, VK_F1, 0);
        } else if (recreatedPass && pass == recreatedPass + 2) {
            if (f.phase == AT_END)
                Arm(f);
            StandinPushKey(windowHandle, VK_ESCAPE, 1);
        }
    });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(BoxesShown(f.boxes));
    EXPECT_EQ(windowHandle, nullptr);
    EXPECT_EQ(deviceContext, nullptr);
    EXPECT_EQ(renderContext, nullptr);
    // A failed registration returns at once, without the teardown that forgets the module.
    bool registrationFailedLast = f.boxes.back().text == REGISTER_FAILED;
    EXPECT_EQ(moduleHandle, registrationFailedLast ? GetModuleHandleA(NULL) : nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);

    // What is left is checked and removed by hand, so that the next case starts clean.
    int windowsLeft = 0;
    for (HWND window : windows) {
        if (StandinIsWindow(window)) {
            ++windowsLeft;
            EXPECT_TRUE(DestroyWindow(window));
        }
    }
    int contextsLeft = 0;
    for (HGLRC context : contexts)
        contextsLeft += context && wglDeleteContext(context);
    bool classLeft = UnregisterClassA(WINDOW_CLASS_NAME, GetModuleHandleA(NULL));
    EXPECT_EQ(windowsLeft, f.leftover == WINDOW_AND_CLASS ? 1 : 0);
    EXPECT_EQ(contextsLeft, f.leftover == CONTEXT ? 1 : 0);
    EXPECT_EQ(classLeft, f.leftover == WINDOW_AND_CLASS || f.leftover == CLASS);
    EXPECT_TRUE(NoProgramWindowInX());
}

TEST_F(MainLoopTest, EscapeAndF1InOnePassRecreateTheWindowThenEndTheLoop)
{
    const int keyPass = 3;
    HWND first = NULL;
    bool bothHeld = false;
    int passesAfterKeys = 0;
    int result = RunWinMain([&](int pass) {
        if (pass == keyPass) {
            first = windowHandle;
            StandinPushKey(windowHandle, VK_ESCAPE, 1);
            StandinPushKey(windowHandle, VK_F1, 1);
        } else if (pass == keyPass + 1) {
            bothHeld = keyDown[VK_ESCAPE] && keyDown[VK_F1];
        } else if (pass > keyPass + 1) {
            ++passesAfterKeys;
        }
    });

    EXPECT_EQ(result, 0);
    ASSERT_TRUE(bothHeld) << "the two keys did not reach the same idle pass";
    EXPECT_EQ(passesAfterKeys, 0) << "the pass that saw Escape did not end the loop";
    // The pass took F1 too: it cleared the key and replaced the window, whose successor the end
    // of the loop tore down.
    EXPECT_FALSE(keyDown[VK_F1]) << "F1 was not handled in the pass that saw Escape";
    EXPECT_FALSE(StandinIsWindow(first));
    EXPECT_TRUE(BoxesShown({}));
    EXPECT_TRUE(HandlesCleared());
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(NoProgramWindowInX());
}

// Minimised, the loop goes on with idle passes that draw nothing, ignore a held Escape and still
// apply the held arrows; restored, the next idle pass sees Escape and ends it.
TEST_F(MainLoopTest, MinimisedLoopIgnoresEscapeAndDrawsNothingButAppliesHeldKeys)
{
    const int minimisedPasses = 50;
    const int minimisePass = 3;
    const int restorePass = minimisePass + 1 + minimisedPasses;
    speedX = 0.5f;
    bool activeWhileMinimised = true;
    float angleAtMinimise = 0.0f;
    float angleAtRestore = 0.0f;
    float speedAtMinimise = 0.0f;
    float speedAtRestore = 0.0f;
    int passesAfterRestore = 0;
    int result = RunWinMain([&](int pass) {
        if (pass == minimisePass) {
            StandinQueueInput(windowHandle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
            StandinQueueInput(windowHandle, WM_KEYDOWN, VK_ESCAPE, KEY_DOWN_BITS);
            StandinQueueInput(windowHandle, WM_KEYDOWN, VK_RIGHT, KEY_DOWN_BITS);
        } else if (pass == minimisePass + 1) {
            activeWhileMinimised = windowActive;
            angleAtMinimise = rotationX;
            speedAtMinimise = speedY;
        } else if (pass == restorePass) {
            angleAtRestore = rotationX;
            speedAtRestore = speedY;
            StandinQueueInput(windowHandle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
        } else if (pass > restorePass) {
            ++passesAfterRestore;
        }
    });

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(activeWhileMinimised);
    EXPECT_EQ(angleAtRestore, angleAtMinimise) << "the minimised loop drew";
    EXPECT_NEAR(speedAtRestore - speedAtMinimise, minimisedPasses * 0.001f, 1e-4f)
        << "the held arrow was not applied on every minimised pass";
    EXPECT_EQ(passesAfterRestore, 1) << "Escape, held all along, ends the loop on the first pass after restoring";
    EXPECT_TRUE(BoxesShown({}));
    EXPECT_TRUE(HandlesCleared());
}

INSTANTIATE_TEST_SUITE_P(EveryCheckedCall, FaultTest, ::testing::ValuesIn(Faults()),
                         [](const ::testing::TestParamInfo<Fault> &info) { return info.param.name; });

}  // namespace
