/*
 * Compares framebuffer pixels with an expected colour and turns the outcome into a gtest result.
 * ProbePoint is a 1x1 ProbeRect, which first checks that the place lies inside the image, then
 * counts the differing pixels and remembers the first. If there is one, the image is saved as
 * evidence and its path ends the message.
 */
#include "tests/support/pixel_probe.h"

#include <cstdlib>
#include <map>
#include <sstream>

#include <unistd.h>

#include "tests/support/framebuffer_png.h"

namespace {

std::string ExecutableDirectory()
{
    char path[4096];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string executable(path, static_cast<std::size_t>(length));
    return executable.substr(0, executable.rfind('/'));
}

std::string CurrentTestName()
{
    // Null when no test is running, in which case a fixed name is used.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name()
                            : std::string("framebuffer");
    // Parameterised tests carry slashes, which would point into other directories:
    // "Sizes/Probe.Fits/0" becomes "Sizes_Probe.Fits_0".
    for (char &c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!plain)
            c = '_';
    }
    return name;
}

bool Matches(Colour observed, Colour expected, int tolerance)
{
    // The tolerance is inclusive and applies to each channel by itself: with 2, an observed 42
    // matches an expected 40 and 43 does not.
    return std::abs(observed.red - expected.red) <= tolerance &&
           std::abs(observed.green - expected.green) <= tolerance &&
           std::abs(observed.blue - expected.blue) <= tolerance &&
           (expected.alpha == ANY_ALPHA || std::abs(observed.alpha - expected.alpha) <= tolerance);
}

std::string Describe(Colour colour)
{
    std::ostringstream text;
    text << "(" << colour.red << ", " << colour.green << ", " << colour.blue;
    if (colour.alpha != ANY_ALPHA)
        text << ", " << colour.alpha;
    text << ")";
    return text.str();
}

const char *RowCounting(const Framebuffer &image)
{
    return image.rowOrder == RowOrder::BOTTOM_UP ? "rows from the bottom" : "rows from the top";
}

// PixelAt checks no bounds, so this must pass before a pixel is read, including the test that rgba
// has the size its dimensions claim. Empty rectangles are refused too, since a probe of no pixels
// would otherwise succeed.
bool Contains(const Framebuffer &image, int x, int y, int width, int height)
{
    return width > 0 && height > 0 && x >= 0 && y >= 0 && x + width <= image.width &&
           y + height <= image.height &&
           image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

} // namespace

std::string SaveFailureFramebuffer(const Framebuffer &image)
{
    // Lasts as long as the process, so repeated saves within one run get new names, while a new
    // run starts again at 1 and overwrites the old files.
    static std::map<std::string, int> savesPerTest;
    const std::string name = CurrentTestName();
    const int save = ++savesPerTest[name];
    const std::string path = ExecutableDirectory() + "/" + name +
                             (save > 1 ? "-" + std::to_string(save) : std::string()) + ".png";
    // Opaque, so that a cleared background shows black rather than transparent.
    Framebuffer opaque = image;
    // Alpha is the fourth byte of each pixel: 3, 7, 11 and so on. The change is made to a copy, so
    // the caller's image keeps its alpha.
    for (std::size_t alpha = 3; alpha < opaque.rgba.size(); alpha += 4)
        opaque.rgba[alpha] = 255;
    return WriteFramebufferPng(opaque, path) ? path : "(not saved: " + path + " unwritable)";
}

::testing::AssertionResult ProbePoint(const Framebuffer &image, int x, int y, Colour expected,
                                      int tolerance)
{
    return ProbeRect(image, x, y, 1, 1, expected, tolerance);
}

::testing::AssertionResult ProbeRect(const Framebuffer &image, int x, int y, int width,
                                     int height, Colour expected, int tolerance)
{
    std::ostringstream place;
    if (width == 1 && height == 1)
        place << "pixel (" << x << ", " << y << ")";
    else
        place << "rectangle " << width << "x" << height << " at (" << x << ", " << y << ")";
    place << " [" << RowCounting(image) << "]";
    // Returns before the comparison, so a misplaced probe saves no picture.
    if (!Contains(image, x, y, width, height))
        return ::testing::AssertionFailure() << place.str() << " is not inside the "
                                             << image.width << "x" << image.height
                                             << " framebuffer";

    int misses = 0;
    int firstX = 0;
    int firstY = 0;
    Colour firstObserved{};
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const Colour observed = PixelAt(image, column, row);
            if (Matches(observed, expected, tolerance))
                continue;
            // The count before the increment is 0 just once, so the place and colour kept are
            // those of the first miss, going along each row in stored order.
            if (misses++ == 0) {
                firstX = column;
                firstY = row;
                firstObserved = observed;
            }
        }
    }
    if (misses == 0)
        return ::testing::AssertionSuccess();
    // The path stays last in the message because the tests cut it out as everything after "saved
    // to ".
    return ::testing::AssertionFailure()
           << place.str() << ": " << misses << " of " << width * height
           << " pixels differ; first at (" << firstX << ", " << firstY << "): expected "
           << Describe(expected) << " +-" << tolerance << ", observed "
           << Describe(firstObserved)
           << "; framebuffer saved to " << SaveFailureFramebuffer(image);
}
