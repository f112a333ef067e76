// A private Xvfb for tests that need a real X server. Each test process starts its own, on a
// display number the server picks itself, so test binaries can run side by side.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Starts Xvfb (1280x1024, 24-bit), waits until it accepts connections and points DISPLAY at
// it. Returns the display name, or "" when no server could be started. Call it from the main
// thread: the server is stopped when that thread ends, even if StopXvfb is never reached.
std::string StartXvfb();

// Stops the server StartXvfb started and restores DISPLAY; does nothing when none runs.
void StopXvfb();

// One server for the whole test program:
//   [[maybe_unused]] ::testing::Environment *const xvfb =
//       ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};
