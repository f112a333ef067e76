// Writes the program's texture, qor.tga: a 256x256 true-colour picture of our own. A bold F, a
// frame and four differently coloured corner discs make every wrong orientation on the cube show.
// Usage: make_texture OUTPUT
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const int SIZE = 256;
// Samples per pixel along each axis, for smooth edges under the cube's linear filtering.
const int SUBSAMPLES = 4;

struct Colour {
    float red;
    float green;
    float blue;
};

const Colour NAVY = {18, 40, 92};
const Colour TEAL = {38, 168, 172};
const Colour GLOW = {120, 214, 220};
const Colour GOLD = {236, 186, 72};
const Colour FRAME_EDGE = {48, 34, 20};
const Colour SHADOW = {8, 16, 36};
const Colour LETTER_TOP = {255, 255, 255};
const Colour LETTER_BOTTOM = {250, 232, 196};
// Top-left, top-right, bottom-left, bottom-right.
const Colour CORNER_COLOURS[4] = {{224, 44, 44}, {70, 204, 84}, {206, 70, 210}, {246, 246, 246}};

const float FRAME_WIDTH = 12;
const float FRAME_EDGE_WIDTH = 2.5f;
const float GRID_STEP = 32;
const float GRID_LINE = 1.5f;
const float CORNER_RADIUS = 13;
const float CORNER_CENTRE = 32;
const float SHADOW_OFFSET = 6;

// The letter's three bars, in picture coordinates (x to the right, y downwards).
struct Bar {
    float left;
    float top;
    float right;
    float bottom;
};
const Bar LETTER_BARS[] = {
    {82, 50, 116, 206},
    {82, 50, 182, 84},
    {82, 114, 162, 145},
};

Colour Mix(Colour from, Colour to, float amount)
{
    return {from.red + (to.red - from.red) * amount, from.green + (to.green - from.green) * amount,
            from.blue + (to.blue - from.blue) * amount};
}

bool InLetter(float x, float y)
{
    for (const Bar &bar : LETTER_BARS) {
        if (x >= bar.left && x < bar.right && y >= bar.top && y < bar.bottom)
            return true;
    }
    return false;
}

// The picture at one point: lit gradient, faint grid, frame, corner discs, shadowed letter.
Colour ColourAt(float x, float y)
{
    const float centreDistance = std::hypot(x - SIZE / 2.0f, y - SIZE / 2.0f);
    Colour colour = Mix(NAVY, TEAL, (x + (SIZE - y)) / (2.0f * SIZE));
    const float glow = std::fmax(0.0f, 1.0f - centreDistance / 170.0f);
    colour = Mix(colour, GLOW, 0.45f * glow * glow);
    if (std::fmod(x, GRID_STEP) < GRID_LINE || std::fmod(y, GRID_STEP) < GRID_LINE)
        colour = Mix(colour, LETTER_TOP, 0.16f);

    const float edgeDistance = std::fmin(std::fmin(x, SIZE - x), std::fmin(y, SIZE - y));
    if (edgeDistance < FRAME_WIDTH - FRAME_EDGE_WIDTH)
        return Mix(GOLD, LETTER_TOP, 0.25f * (1.0f - edgeDistance / FRAME_WIDTH));
    if (edgeDistance < FRAME_WIDTH)
        return FRAME_EDGE;

    for (int corner = 0; corner < 4; ++corner) {
        const float cornerX = corner % 2 == 0 ? CORNER_CENTRE : SIZE - CORNER_CENTRE;
        const float cornerY = corner / 2 == 0 ? CORNER_CENTRE : SIZE - CORNER_CENTRE;
        const float distance = std::hypot(x - cornerX, y - cornerY);
        if (distance < CORNER_RADIUS)
            return Mix(CORNER_COLOURS[corner], LETTER_TOP,
                       0.3f * (1.0f - distance / CORNER_RADIUS));
        if (distance < CORNER_RADIUS + 2)
            return FRAME_EDGE;
    }

    if (InLetter(x, y))
        return Mix(LETTER_TOP, LETTER_BOTTOM, (y - LETTER_BARS[0].top) /
                                                  (LETTER_BARS[0].bottom - LETTER_BARS[0].top));
    if (InLetter(x - SHADOW_OFFSET, y - SHADOW_OFFSET))
        return Mix(colour, SHADOW, 0.6f);
    return colour;
}

uint8_t ToByte(float value)
{
    return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0f), 255.0f)));
}

// Blue-green-red pixels, bottom row first: an uncompressed TGA with the default origin.
std::vector<uint8_t> PixelData()
{
    std::vector<uint8_t> data;
    data.reserve(SIZE * SIZE * 3);
    for (int row = SIZE - 1; row >= 0; --row) {
        for (int column = 0; column < SIZE; ++column) {
            Colour sum = {0, 0, 0};
            for (int sy = 0; sy < SUBSAMPLES; ++sy) {
                for (int sx = 0; sx < SUBSAMPLES; ++sx) {
                    const Colour sample = ColourAt(column + (sx + 0.5f) / SUBSAMPLES,
                                                   row + (sy + 0.5f) / SUBSAMPLES);
                    sum = {sum.red + sample.red, sum.green + sample.green, sum.blue + sample.blue};
                }
            }
            const float count = SUBSAMPLES * SUBSAMPLES;
            data.push_back(ToByte(sum.blue / count));
            data.push_back(ToByte(sum.green / count));
            data.push_back(ToByte(sum.red / count));
        }
    }
    return data;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_texture OUTPUT\n");
        return 2;
    }
    // Type 2, no image ID, no colour map, origin 0,0, 24 bits per pixel, bottom-left.
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                SIZE & 0xff, SIZE >> 8, SIZE & 0xff, SIZE >> 8, 24, 0};
    const std::vector<uint8_t> pixels = PixelData();
    std::FILE *file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                         std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
