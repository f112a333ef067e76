// An RGBA image in memory, as read back from OpenGL or loaded from a screenshot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// glReadPixels gives the bottom row first; screenshots and PNG files give the top row first.
enum class RowOrder { BOTTOM_UP, TOP_DOWN };

struct Framebuffer {
    int width = 0;
    int height = 0;
    RowOrder rowOrder = RowOrder::BOTTOM_UP;
    // width * height * 4 bytes, red-green-blue-alpha, rows tightly packed in rowOrder.
    std::vector<uint8_t> rgba;
};

// Colour channels 0..255; an alpha of ANY_ALPHA is not compared.
constexpr int ANY_ALPHA = -1;

struct Colour {
    int red;
    int green;
    int blue;
    int alpha = ANY_ALPHA;
};

// The pixel at column x of stored row y (y counts in the image's own row order).
inline Colour PixelAt(const Framebuffer &image, int x, int y)
{
    const uint8_t *p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return Colour{p[0], p[1], p[2], p[3]};
}
