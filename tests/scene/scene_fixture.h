// A real OSMesa context of the program's window size, current on the test's thread, in a fresh
// temporary working directory for the test's own qor.tga, with the scene and key state at their
// start values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/framebuffer.h"
#include "tests/support/offscreen_context.h"

constexpr int WINDOW_WIDTH = 640;
constexpr int WINDOW_HEIGHT = 480;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Window creation's sequence: the projection for the window, then the scene set-up.
    int StartScene();

    // Draws one frame and reads it back, bottom row first.
    Framebuffer DrawFrame();

    // Replaces the test's context with a fresh one, as re-creating the window does.
    void RecreateContext();

    OffscreenContext offscreen;

private:
    std::string previousDirectory;
    std::string workDirectory;
};

// Writes qor.tga into the working directory (see WriteTargaFile).
void WriteTexture(int bitsPerPixel, int width, int height, const std::vector<uint8_t> &pixels);

// A size-by-size texture in one colour, as red-green-blue(-alpha) or grey bytes.
std::vector<uint8_t> UniformPixels(int bitsPerPixel, int size, const std::vector<uint8_t> &pixel);

// A size-by-size texture of four one-colour quadrants, given as lower-left (s and t below 0.5),
// lower-right, upper-left, upper-right.
std::vector<uint8_t> QuadrantPixels(int bitsPerPixel, int size,
                                    const std::vector<uint8_t> (&quadrants)[4]);

// The front face's extent at rest in window coordinates: its plane lies 5 units from the eye
// under the 45-degree, 4:3 projection, its half-edge is 1.
struct WindowSquare {
    double left;
    double right;
    double bottom;
    double top;
};
WindowSquare PredictedFrontFace();

// Pixels whose centres lie within [low, high].
int FirstPixelInside(double low);
int LastPixelInside(double high);
