// The scene on an OpenGL that takes only textures whose sides are powers of two, as OpenGL 1.1
// does. Mesa plays one when its environment drops the extension that lifts the rule; it reads
// that once, at the first context, so main sets it before any test runs.
#include "scene/scene.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tests/scene/scene_fixture.h"

namespace {

class PowerOfTwoSceneTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        const char *extensions = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
        ASSERT_NE(extensions, nullptr);
        ASSERT_EQ(std::strstr(extensions, "GL_ARB_texture_non_power_of_two"), nullptr)
            << "the context takes any texture size: MESA_EXTENSION_OVERRIDE did not reach Mesa";
    }
};

GLint Integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// An enum no OpenGL knows, which leaves an error behind.
void LeaveAnError()
{
    glEnable(0x7FFF);
}

}

TEST_F(PowerOfTwoSceneTest, RefusedUploadFailsAndKeepsTheEarlierTexture)
{
    const int sizes[][2] = {{300, 200}, {256, 200}, {3, 2}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << "x" << size[1]);
        WriteTexture(24, size[0], size[1],
                     std::vector<uint8_t>(static_cast<std::size_t>(size[0]) * size[1] * 3, 200));
        cubeTexture = 4242;
        EXPECT_EQ(StartScene(), 0) << "the picture was taken although the context refused it";
        EXPECT_EQ(cubeTexture, 4242u);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the refusal was left behind";
    }
}

TEST_F(PowerOfTwoSceneTest, ErrorsLeftByEarlierCallsAreNotTheUploads)
{
    const int sizes[][2] = {{256, 128}, {1, 1}, {64, 64}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(::testing::Message() << size[0] << "x" << size[1]);
        WriteTexture(24, size[0], size[1],
                     std::vector<uint8_t>(static_cast<std::size_t>(size[0]) * size[1] * 3, 200));
        ResizeScene(WINDOW_WIDTH, WINDOW_HEIGHT);
        LeaveAnError();
        LeaveAnError();
        cubeTexture = 0;
        EXPECT_EQ(InitScene(), 1);
        EXPECT_NE(cubeTexture, 0u);
        EXPECT_TRUE(glIsTexture(cubeTexture));
        EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), cubeTexture);
    }
}

int main(int argc, char **argv)
{
    if (setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_non_power_of_two", 1) != 0)
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
