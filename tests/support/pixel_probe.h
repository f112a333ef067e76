// Probes of a framebuffer against an expected colour, as gtest assertions:
//   EXPECT_TRUE(ProbePoint(image, 320, 240, Colour{255, 0, 0}, 2));
// x is the column and y the stored row: counted from the bottom for BOTTOM_UP images (GL window
// coordinates), from the top for TOP_DOWN ones (screen coordinates). A channel matches when it
// is within `tolerance` of the expected value. On failure the message names the place, the
// expected and the observed colour, and the whole framebuffer is saved as a PNG named after the
// running test, beside the test executable.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/support/framebuffer.h"

::testing::AssertionResult ProbePoint(const Framebuffer &image, int x, int y, Colour expected,
                                      int tolerance);

// Every pixel of the width-by-height rectangle whose first corner is (x, y).
::testing::AssertionResult ProbeRect(const Framebuffer &image, int x, int y, int width,
                                     int height, Colour expected, int tolerance);

// Saves the image, made opaque, as <Suite>.<Test>.png beside the test executable (later saves
// of the same test add -2, -3, ...) and returns the path, or a note saying why it could not be
// saved.
std::string SaveFailureFramebuffer(const Framebuffer &image);
