/*
 * Gives a scene test its own folder, reset program state and an offscreen OpenGL context, and
 * removes folder and context afterwards. SetUp moves the whole process into that folder, so the
 * relative file name used by WriteTexture ends up there. The pixel builders supply the data for
 * such a file, while PredictedFrontFace and the two pixel functions work out where a frame read
 * back by DrawFrame should show the cube.
 */
#include "tests/scene/scene_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "scene/key_state.h"
#include "scene/scene.h"
#include "tests/support/program_state.h"
#include "tests/support/targa_file.h"
#include "tests/support/temporary_folder.h"

void SceneTest::SetUp()
{
    previousDirectory = std::filesystem::current_path().string();
    workDirectory = MakeTemporaryFolder("velta-scene-");
    ASSERT_FALSE(workDirectory.empty()) << "no temporary folder";
    std::error_code error;
    std::filesystem::current_path(workDirectory, error);
    ASSERT_FALSE(error) << workDirectory << ": " << error.message();

    ResetProgramState();

    ASSERT_TRUE(CreateOffscreenContext(&offscreen, WINDOW_WIDTH, WINDOW_HEIGHT));
}

void SceneTest::TearDown()
{
    DestroyOffscreenContext(&offscreen);
    // Empty when SetUp got no folder; the directory was not changed then.
    if (workDirectory.empty())
        return;
    std::remove((workDirectory + "/qor.tga").c_str());
    std::error_code error;
    // Leaves the folder before deleting it. The removal below takes only an empty folder, so a
    // stray file fails the test.
    std::filesystem::current_path(previousDirectory, error);
    EXPECT_FALSE(error) << previousDirectory << ": " << error.message();
    EXPECT_TRUE(std::filesystem::remove(workDirectory, error))
        << workDirectory << ": " << error.message();
}

int SceneTest::StartScene()
{
    ResizeScene(WINDOW_WIDTH, WINDOW_HEIGHT);
    return InitScene();
}

Framebuffer SceneTest::DrawFrame()
{
    // An ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(DrawScene(), 1);
    return ReadCurrentFramebuffer();
}

void SceneTest::RecreateContext()
{
    // Only the context is replaced; program variables such as lightingOn keep their values.
    DestroyOffscreenContext(&offscreen);
    ASSERT_TRUE(CreateOffscreenContext(&offscreen, WINDOW_WIDTH, WINDOW_HEIGHT));
}

void WriteTexture(int bitsPerPixel, int width, int height, const std::vector<uint8_t> &pixels)
{
    ASSERT_TRUE(WriteTargaFile("qor.tga", bitsPerPixel, width, height, pixels));
}

std::vector<uint8_t> UniformPixels(int bitsPerPixel, int size, const std::vector<uint8_t> &pixel)
{
    const std::vector<uint8_t> quadrants[4] = {pixel, pixel, pixel, pixel};
    return QuadrantPixels(bitsPerPixel, size, quadrants);
}

std::vector<uint8_t> QuadrantPixels(int bitsPerPixel, int size,
                                    const std::vector<uint8_t> (&quadrants)[4])
{
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bitsPerPixel / 8);
    std::vector<uint8_t> pixels;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            // Row 0 is the bottom one. For size 4, row 3 and column 0 give 2 + 0, the upper-left
            // quadrant.
            const std::vector<uint8_t> &pixel =
                quadrants[(row >= size / 2 ? 2 : 0) + (column >= size / 2 ? 1 : 0)];
            pixels.insert(pixels.end(), pixel.begin(), pixel.begin() + bytesPerPixel);
        }
    }
    return pixels;
}

WindowSquare PredictedFrontFace()
{
    const double pi = std::acos(-1.0);
    const double focal = 1.0 / std::tan(45.0 / 2.0 * pi / 180.0);
    const double aspect = static_cast<double>(WINDOW_WIDTH) / WINDOW_HEIGHT;
    const double distance = 5.0;
    // Both halves come to about 115.88 pixels, so the face spans about 204.12 to 435.88 across and
    // 124.12 to 355.88 upwards.
    const double halfX = focal / aspect / distance * WINDOW_WIDTH / 2.0;
    const double halfY = focal / distance * WINDOW_HEIGHT / 2.0;
    return WindowSquare{WINDOW_WIDTH / 2.0 - halfX, WINDOW_WIDTH / 2.0 + halfX,
                        WINDOW_HEIGHT / 2.0 - halfY, WINDOW_HEIGHT / 2.0 + halfY};
}

int FirstPixelInside(double low)
{
    // Pixel i has its centre at i + 0.5, so a low edge of 204.12 gives ceil(203.62) = 204.
    return static_cast<int>(std::ceil(low - 0.5));
}

int LastPixelInside(double high)
{
    return static_cast<int>(std::floor(high - 0.5));
}
