// The qor.tga the build writes, through the real reader: a 256x256 true-colour picture whose
// corners and letter give away any wrong orientation on the cube.
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "image/targa_image.h"

namespace {

const int SIZE = 256;

struct Rgb {
    int red;
    int green;
    int blue;
};

class QorTextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LoadTargaImage(VELTA_TEXTURE, &image), 1) << VELTA_TEXTURE;
    }

    void TearDown() override { std::free(image.pixels); }

    // x from the left, y from the top, as one looks at the picture.
    Rgb At(int x, int y) const
    {
        const uint8_t *pixel = image.pixels + ((SIZE - 1 - y) * SIZE + x) * 3;
        return {pixel[0], pixel[1], pixel[2]};
    }

    // Mean difference per channel between the picture and itself mirrored.
    double MirrorDifference(bool leftRight) const
    {
        long total = 0;
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                const Rgb a = At(x, y);
                const Rgb b = leftRight ? At(SIZE - 1 - x, y) : At(x, SIZE - 1 - y);
                total += std::abs(a.red - b.red) + std::abs(a.green - b.green) +
                         std::abs(a.blue - b.blue);
            }
        }
        return static_cast<double>(total) / (SIZE * SIZE * 3);
    }

    TargaImage image{};
};

TEST_F(QorTextureTest, IsA256By256TrueColourPicture)
{
    EXPECT_EQ(image.imageType, 2);
    EXPECT_EQ(image.width, SIZE);
    EXPECT_EQ(image.height, SIZE);
    EXPECT_EQ(image.bitsPerPixel, 24);
}

TEST_F(QorTextureTest, CornersTellUpFromDownAndLeftFromRight)
{
    struct Corner {
        const char *name;
        int x;
        int y;
        bool red;
        bool green;
        bool blue;
    };
    const Corner corners[] = {
        {"top left, red", 32, 32, true, false, false},
        {"top right, green", 223, 32, false, true, false},
        {"bottom left, magenta", 32, 223, true, false, true},
        {"bottom right, white", 223, 223, true, true, true},
    };
    for (const Corner &corner : corners) {
        const Rgb colour = At(corner.x, corner.y);
        // A channel counts as on above 180 and as off below 150.
        const auto matches = [](int value, bool on) { return on ? value > 180 : value < 150; };
        EXPECT_TRUE(matches(colour.red, corner.red) && matches(colour.green, corner.green) &&
                    matches(colour.blue, corner.blue))
            << corner.name << " at (" << corner.x << "," << corner.y << ") observed "
            << colour.red << "," << colour.green << "," << colour.blue;
    }
}

TEST_F(QorTextureTest, LooksDifferentMirrored)
{
    EXPECT_GT(MirrorDifference(true), 20.0) << "left-right";
    EXPECT_GT(MirrorDifference(false), 20.0) << "up-down";
}

} // namespace
