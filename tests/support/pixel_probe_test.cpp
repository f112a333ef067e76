/*
 * Checks the probes on tiny hand-made images, both for their verdict and for the wording of their
 * failure messages. Many probes here fail on purpose and so write a PNG; SavedPath takes its name
 * from the message so that the test can delete it. Changing the message format in the probes
 * therefore breaks the cleanup as well as the text checks.
 */
#include "tests/support/pixel_probe.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/framebuffer_png.h"

namespace {

// Three columns, two rows; every pixel distinct so a mixed-up row or column shows.
Framebuffer SmallImage(RowOrder rowOrder)
{
    Framebuffer image;
    image.width = 3;
    image.height = 2;
    image.rowOrder = rowOrder;
    // Stored row 0 comes first. Pixel (2, 0) has alpha 128 and (0, 1) has alpha 0, which lets the
    // tests see whether alpha is compared, ignored or made opaque.
    image.rgba = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 128,
                  110, 120, 130, 0, 140, 150, 160, 255, 170, 180, 190, 255};
    return image;
}

// The evidence file a failed probe names; these failures are on purpose, so the tests remove it.
std::string SavedPath(const ::testing::AssertionResult &result)
{
    const std::string message = result.message();
    const std::string marker = "saved to ";
    const std::size_t at = message.find(marker);
    // Runs to the end of the message, so the path must be its last part. An empty string means
    // that no save was reported.
    return at == std::string::npos ? std::string() : message.substr(at + marker.size());
}

} // namespace

TEST(PixelProbe, PointMatchesWithinTolerance)
{
    struct Case {
        int x, y;
        Colour expected;
        int tolerance;
        bool matches;
    };
    // Pixel (1, 0) is (40, 50, 60): the expected (42, 48, 62) is off by exactly the tolerance of
    // 2, while a red of 43 is off by 3. At (2, 0) alpha 128 matches itself but not 255, and at (0,
    // 1) alpha 0 goes uncompared. The last case expects the colour of the other row, so swapped
    // rows would show.
    const Case cases[] = {
        {0, 0, {10, 20, 30}, 0, true},
        {2, 1, {170, 180, 190}, 0, true},
        {1, 0, {42, 48, 62}, 2, true},
        {1, 0, {43, 50, 60}, 2, false},
        {2, 0, {70, 80, 90, 128}, 0, true},
        {2, 0, {70, 80, 90, 255}, 0, false},
        {0, 1, {110, 120, 130}, 0, true},
        {0, 0, {110, 120, 130}, 0, false},
    };
    const Framebuffer image = SmallImage(RowOrder::BOTTOM_UP);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "at (" << c.x << ", " << c.y << ")");
        const ::testing::AssertionResult result =
            ProbePoint(image, c.x, c.y, c.expected, c.tolerance);
        EXPECT_EQ(static_cast<bool>(result), c.matches) << result.message();
        // Only a mismatch leaves a file to delete.
        if (!result)
            std::remove(SavedPath(result).c_str());
    }
}

TEST(PixelProbe, FailureNamesPlaceColoursAndSavesUprightPng)
{
    const Framebuffer image = SmallImage(RowOrder::BOTTOM_UP);
    // Black is far beyond a tolerance of 3 from the stored (140, 150, 160), so this must fail.
    const ::testing::AssertionResult result = ProbePoint(image, 1, 1, Colour{0, 0, 0}, 3);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("pixel (1, 1) [rows from the bottom]"), std::string::npos) << message;
    EXPECT_NE(message.find("expected (0, 0, 0) +-3"), std::string::npos) << message;
    EXPECT_NE(message.find("observed (140, 150, 160, 255)"), std::string::npos) << message;

    const std::string path = SavedPath(result);
    // No "-2" suffix is expected, as this is the first save under this test's name in the process.
    EXPECT_NE(path.find("/PixelProbe.FailureNamesPlaceColoursAndSavesUprightPng.png"),
              std::string::npos)
        << path;
    Framebuffer saved;
    ASSERT_TRUE(ReadFramebufferPng(path, &saved)) << path;
    std::remove(path.c_str());
    EXPECT_EQ(saved.width, 3);
    EXPECT_EQ(saved.height, 2);
    EXPECT_EQ(saved.rowOrder, RowOrder::TOP_DOWN);
    // The file's top row is the framebuffer's upper row, every pixel opaque.
    const std::vector<uint8_t> upright = {110, 120, 130, 255, 140, 150, 160, 255,
                                          170, 180, 190, 255, 10, 20, 30, 255,
                                          40, 50, 60, 255, 70, 80, 90, 255};
    EXPECT_EQ(saved.rgba, upright);
}

TEST(PixelProbe, TopDownRowsCountFromTheTop)
{
    const Framebuffer image = SmallImage(RowOrder::TOP_DOWN);
    EXPECT_TRUE(ProbePoint(image, 0, 0, Colour{10, 20, 30}, 0));
    // Stored row 1 begins with (110, 120, 130), so expecting the colour of row 0 fails and yields
    // a message to inspect.
    const ::testing::AssertionResult result = ProbePoint(image, 0, 1, Colour{10, 20, 30}, 0);
    ASSERT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("[rows from the top]"), std::string::npos);
    std::remove(SavedPath(result).c_str());
}

TEST(PixelProbe, RectangleChecksEveryPixel)
{
    Framebuffer image;
    image.width = 4;
    image.height = 4;
    // Every byte is 200, alpha included, so the first probe can compare all four channels.
    image.rgba.assign(4 * 4 * 4, 200);
    EXPECT_TRUE(ProbeRect(image, 0, 0, 4, 4, Colour{200, 200, 200, 200}, 0));

    // One odd pixel inside the rectangle, one outside it.
    image.rgba[(2 * 4 + 3) * 4 + 1] = 0;
    // Byte 0 is the red of pixel (0, 0). The line above cleared byte (2 * 4 + 3) * 4 + 1 = 45, the
    // green of pixel (3, 2).
    image.rgba[(0 * 4 + 0) * 4 + 0] = 0;
    // Covers columns 1 to 2 and rows 1 to 3, which miss both altered pixels.
    EXPECT_TRUE(ProbeRect(image, 1, 1, 2, 3, Colour{200, 200, 200}, 0));
    // One column wider, the rectangle reaches (3, 2), whose green is off by 200. Pixel (0, 0)
    // stays outside, hence 1 miss of 9.
    const ::testing::AssertionResult result =
        ProbeRect(image, 1, 1, 3, 3, Colour{200, 200, 200}, 5);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("rectangle 3x3 at (1, 1)"), std::string::npos) << message;
    EXPECT_NE(message.find("1 of 9 pixels differ; first at (3, 2)"), std::string::npos) << message;
    EXPECT_NE(message.find("observed (200, 0, 200, 200)"), std::string::npos) << message;
    std::remove(SavedPath(result).c_str());
}

TEST(PixelProbe, PlacesOutsideTheImageFail)
{
    struct Case {
        int x, y, width, height;
    };
    // In turn: left of the image, one row too far, one column too far, a start inside whose 1 + 3
    // = 4 columns pass the width of 3, and an empty rectangle.
    const Case cases[] = {{-1, 0, 1, 1}, {0, 2, 1, 1}, {3, 0, 1, 1}, {1, 0, 3, 1}, {0, 0, 0, 1}};
    const Framebuffer image = SmallImage(RowOrder::BOTTOM_UP);
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at (" << c.x << ", "
                                          << c.y << ")");
        // A tolerance of 255 accepts any stored colour, so the place alone can cause the failure.
        // Nothing is saved then, so there is no file to remove.
        const ::testing::AssertionResult result =
            ProbeRect(image, c.x, c.y, c.width, c.height, Colour{10, 20, 30}, 255);
        ASSERT_FALSE(result);
        EXPECT_NE(std::string(result.message()).find("is not inside the 3x2 framebuffer"),
                  std::string::npos);
    }
}
