#include "scene/key_state.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "scene/scene.h"
#include "tests/scene/scene_fixture.h"

// The main loop reads these two by the same Windows virtual-key codes.
static_assert(KEY_ESCAPE == 27 && KEY_F1 == 112, "Escape and F1 keep their virtual-key codes");

namespace {

// The scene's fixture: the lighting toggle needs a real context.
using KeyStateTest = SceneTest;

// Windows virtual-key codes, as the window procedure writes them into keyDown.
constexpr int VIRTUAL_KEY_LEFT = 37;
constexpr int VIRTUAL_KEY_UP = 38;
constexpr int VIRTUAL_KEY_RIGHT = 39;
constexpr int VIRTUAL_KEY_DOWN = 40;
constexpr int VIRTUAL_KEY_L = 76;

void PressLAndExpect(bool lit)
{
    keyDown[VIRTUAL_KEY_L] = true;
    ApplyHeldKeys();
    EXPECT_EQ(lightingOn != 0, lit);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, lit);
    keyDown[VIRTUAL_KEY_L] = false;
    ApplyHeldKeys();
    EXPECT_EQ(lightingOn != 0, lit);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, lit);
}

} // namespace

TEST_F(KeyStateTest, EachArrowStepsItsSpeedEveryPass)
{
    EXPECT_EQ(SPEED_STEP, 0.001f);
    struct Case {
        const char *key;
        int code;
        float speedXPerPass;
        float speedYPerPass;
    };
    const Case cases[] = {
        {"Up", VIRTUAL_KEY_UP, -0.001f, 0.0f},
        {"Down", VIRTUAL_KEY_DOWN, 0.001f, 0.0f},
        {"Right", VIRTUAL_KEY_RIGHT, 0.0f, 0.001f},
        {"Left", VIRTUAL_KEY_LEFT, 0.0f, -0.001f},
    };
    for (const Case &arrow : cases) {
        SCOPED_TRACE(arrow.key);
        speedX = 0.0f;
        speedY = 0.0f;
        keyDown[arrow.code] = true;
        ApplyHeldKeys();
        EXPECT_EQ(speedX, arrow.speedXPerPass);
        EXPECT_EQ(speedY, arrow.speedYPerPass);
        ApplyHeldKeys();
        EXPECT_EQ(speedX, arrow.speedXPerPass + arrow.speedXPerPass);
        EXPECT_EQ(speedY, arrow.speedYPerPass + arrow.speedYPerPass);
        keyDown[arrow.code] = false;
        ApplyHeldKeys();
        EXPECT_EQ(speedX, arrow.speedXPerPass + arrow.speedXPerPass);
        EXPECT_EQ(speedY, arrow.speedYPerPass + arrow.speedYPerPass);
        EXPECT_FALSE(lightingOn);
    }
}

TEST_F(KeyStateTest, UpAndDownBothApplyInOnePassUpFirst)
{
    // From 2, taking the step off first comes back to exactly 2; adding it first would round
    // to the float below.
    speedX = 2.0f;
    keyDown[VIRTUAL_KEY_UP] = true;
    keyDown[VIRTUAL_KEY_DOWN] = true;
    ApplyHeldKeys();
    EXPECT_EQ(speedX, 2.0f);
    EXPECT_EQ(speedY, 0.0f);
}

TEST_F(KeyStateTest, RightHeldForAThousandPassesAddsAboutOneDegree)
{
    keyDown[VIRTUAL_KEY_RIGHT] = true;
    // Rounded to a float on every pass, as speedY is: 32-bit x87 code would otherwise keep a
    // local sum in a wider register.
    volatile float expected = 0.0f;
    for (int pass = 0; pass < 1000; ++pass) {
        ApplyHeldKeys();
        expected += 0.001f;
    }
    EXPECT_EQ(speedY, expected);
    EXPECT_NEAR(speedY, 1.0f, 1e-4f);
    EXPECT_EQ(speedX, 0.0f);
}

TEST_F(KeyStateTest, HeldLTogglesLightingOncePerPress)
{
    keyDown[VIRTUAL_KEY_L] = true;
    for (int pass = 0; pass < 50; ++pass) {
        ApplyHeldKeys();
        ASSERT_TRUE(lightingOn) << "pass " << pass;
        ASSERT_TRUE(lightKeyLatched) << "pass " << pass;
        ASSERT_TRUE(glIsEnabled(GL_LIGHTING)) << "pass " << pass;
    }
    keyDown[VIRTUAL_KEY_L] = false;
    ApplyHeldKeys();
    EXPECT_FALSE(lightKeyLatched);
    EXPECT_TRUE(lightingOn);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    keyDown[VIRTUAL_KEY_L] = true;
    for (int pass = 0; pass < 50; ++pass) {
        ApplyHeldKeys();
        ASSERT_FALSE(lightingOn) << "pass " << pass;
        ASSERT_FALSE(glIsEnabled(GL_LIGHTING)) << "pass " << pass;
    }
    EXPECT_EQ(speedX, 0.0f);
    EXPECT_EQ(speedY, 0.0f);
}

TEST_F(KeyStateTest, NewContextStartsUnlitAndTheNextPressDisables)
{
    WriteTexture(24, 16, 16, UniformPixels(24, 16, {255, 255, 255}));
    ASSERT_EQ(StartScene(), 1);
    PressLAndExpect(true);

    RecreateContext();
    ASSERT_EQ(StartScene(), 1);
    EXPECT_TRUE(lightingOn);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    PressLAndExpect(false);
    PressLAndExpect(true);
}
