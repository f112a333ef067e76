#include "scene/key_state.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "scene/scene.h"
#include "tests/scene/scene_fixture.h"

namespace {

// The scene's fixture: the lighting toggle needs a real context.
using KeyStateTest = SceneTest;

void PressLAndExpect(bool lit)
{
    keyDown[KEY_L] = true;
    ApplyHeldKeys();
    EXPECT_EQ(lightingOn != 0, lit);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, lit);
    keyDown[KEY_L] = false;
    ApplyHeldKeys();
    EXPECT_EQ(lightingOn != 0, lit);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, lit);
}

} // namespace

TEST_F(KeyStateTest, EachArrowStepsItsSpeedEveryPass)
{
    struct Case {
        const char *key;
        int code;
        float speedXPerPass;
        float speedYPerPass;
    };
    const Case cases[] = {
        {"Up", KEY_UP, -0.001f, 0.0f},
        {"Down", KEY_DOWN, 0.001f, 0.0f},
        {"Right", KEY_RIGHT, 0.0f, 0.001f},
        {"Left", KEY_LEFT, 0.0f, -0.001f},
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
    keyDown[KEY_UP] = true;
    keyDown[KEY_DOWN] = true;
    ApplyHeldKeys();
    EXPECT_EQ(speedX, 2.0f);
    EXPECT_EQ(speedY, 0.0f);
}

TEST_F(KeyStateTest, RightHeldForAThousandPassesAddsAboutOneDegree)
{
    keyDown[KEY_RIGHT] = true;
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
    keyDown[KEY_L] = true;
    for (int pass = 0; pass < 50; ++pass) {
        ApplyHeldKeys();
        ASSERT_TRUE(lightingOn) << "pass " << pass;
        ASSERT_TRUE(lightKeyLatched) << "pass " << pass;
        ASSERT_TRUE(glIsEnabled(GL_LIGHTING)) << "pass " << pass;
    }
    keyDown[KEY_L] = false;
    ApplyHeldKeys();
    EXPECT_FALSE(lightKeyLatched);
    EXPECT_TRUE(lightingOn);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    keyDown[KEY_L] = true;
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
