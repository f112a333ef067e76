// The pictures and views that the GL layer and Mesa's own OpenGL both draw the scene with, so
// that their frames can be compared pixel for pixel.
#pragma once

#include <cstdint>
#include <vector>

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 480;

struct TextureCase {
    const char *name;
    int bitsPerPixel;
    int width;
    int height;
};

// 24-, 32- and 8-bit pictures, one whose sides are not powers of two and whose 3-byte rows are
// not a multiple of 4 bytes long, and one without pixels, which leaves the cube untextured.
const TextureCase TEXTURE_CASES[] = {
    {"Rgb24", 24, 64, 64},
    {"Rgba32", 32, 64, 64},
    {"Grey8", 8, 64, 64},
    {"Rgb24NonPowerOfTwo", 24, 45, 30},
    {"NoPixels", 24, 0, 0},
};
constexpr int TEXTURE_CASE_COUNT = sizeof(TEXTURE_CASES) / sizeof(TEXTURE_CASES[0]);

struct ViewCase {
    bool lit;
    bool flat;
    float rotationX;
    float rotationY;
};

// At rest, and turned so that two or three faces show, each unlit and lit; lit with flat
// shading, where each quad takes one vertex's colour; and unlit again, as after the light is
// switched off.
const ViewCase VIEW_CASES[] = {
    {false, false, 0.0f, 0.0f},  {false, false, 30.0f, 45.0f}, {false, false, -25.0f, 160.0f},
    {false, false, 110.0f, -70.0f}, {true, false, 0.0f, 0.0f},  {true, false, 30.0f, 45.0f},
    {true, false, -25.0f, 160.0f}, {true, false, 110.0f, -70.0f}, {true, true, 30.0f, 45.0f},
    {true, true, -25.0f, 160.0f}, {false, false, 30.0f, 45.0f},
};
constexpr int VIEW_CASE_COUNT = sizeof(VIEW_CASES) / sizeof(VIEW_CASES[0]);

// The picture's pixels as the texture reader delivers them, bottom row first: gradients in red
// and green, a checkerboard of 8-texel squares in blue, a varying alpha; grey mixes all three.
inline std::vector<uint8_t> TexturePixels(const TextureCase &texture)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < texture.height; ++y) {
        for (int x = 0; x < texture.width; ++x) {
            const int red = x * 255 / (texture.width - 1);
            const int green = y * 255 / (texture.height - 1);
            const int blue = ((x / 8 + y / 8) % 2) != 0 ? 220 : 30;
            if (texture.bitsPerPixel == 8) {
                pixels.push_back(static_cast<uint8_t>((red + green + blue) / 3));
                continue;
            }
            pixels.push_back(static_cast<uint8_t>(red));
            pixels.push_back(static_cast<uint8_t>(green));
            pixels.push_back(static_cast<uint8_t>(blue));
            if (texture.bitsPerPixel == 32)
                pixels.push_back(static_cast<uint8_t>(255 - (x + y) % 256));
        }
    }
    return pixels;
}
