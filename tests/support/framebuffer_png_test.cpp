/*
 * Round-trips small images through files in /tmp and checks that unreadable input is refused. Both
 * row orders are written from the same picture, so they must read back as identical bytes.
 */
#include "tests/support/framebuffer_png.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

TEST(FramebufferPng, WritesUprightAndReadsBackTopDown)
{
    // Two columns, two rows: lower row red and green, upper row blue and half-transparent white.
    const std::vector<uint8_t> bottomUp = {255, 0, 0, 255, 0, 255, 0, 255,
                                           0, 0, 255, 255, 255, 255, 255, 128};
    // The same picture with its two 8-byte rows exchanged. It serves as the input of the second
    // case and as the expected result of both.
    const std::vector<uint8_t> topDown = {0, 0, 255, 255, 255, 255, 255, 128,
                                          255, 0, 0, 255, 0, 255, 0, 255};
    struct Case {
        RowOrder rowOrder;
        const std::vector<uint8_t> *rgba;
    };
    const Case cases[] = {{RowOrder::BOTTOM_UP, &bottomUp}, {RowOrder::TOP_DOWN, &topDown}};
    // The process id keeps test runs going on at the same time from sharing a file.
    const std::string path = "/tmp/velta-png-" + std::to_string(getpid()) + ".png";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rowOrder == RowOrder::BOTTOM_UP ? "bottom-up" : "top-down");
        Framebuffer image;
        image.width = 2;
        image.height = 2;
        image.rowOrder = c.rowOrder;
        image.rgba = *c.rgba;
        ASSERT_TRUE(WriteFramebufferPng(image, path));
        Framebuffer read;
        ASSERT_TRUE(ReadFramebufferPng(path, &read));
        // Removed before the checks, so a failed expectation leaves no file behind and the next
        // case cannot read this one's.
        std::remove(path.c_str());
        EXPECT_EQ(read.width, 2);
        EXPECT_EQ(read.height, 2);
        EXPECT_EQ(read.rowOrder, RowOrder::TOP_DOWN);
        EXPECT_EQ(read.rgba, topDown);
    }
}

TEST(FramebufferPng, RefusesWhatIsNoPng)
{
    Framebuffer read;
    EXPECT_FALSE(ReadFramebufferPng("/nonexistent/velta.png", &read));
    const std::string path = "/tmp/velta-notpng-" + std::to_string(getpid()) + ".png";
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a picture", file);
    std::fclose(file);
    EXPECT_FALSE(ReadFramebufferPng(path, &read));
    std::remove(path.c_str());
    // Still the default 0: neither failed read has touched the caller's image.
    EXPECT_EQ(read.width, 0);
}
