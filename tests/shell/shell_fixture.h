// A real X server, a working folder holding a small qor.tga, message boxes recorded rather than
// shown, and every test started from the program's initial state: what the shell's tests need
// around the render window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/standin_testing.h"

struct ExpectedBox {
    std::string caption;
    std::string text;
};

class ShellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Removes the texture from the working folder, or writes it back.
    static void SetTexturePresent(bool present);
};

// The boxes shown since the last call, compared with the expected ones (flags derived from the
// caption: exclamation for "ERROR", information for "SHUTDOWN ERROR").
::testing::AssertionResult BoxesShown(const std::vector<ExpectedBox> &expected);

// All four handles of the render window are null.
::testing::AssertionResult HandlesCleared();

// Queues a message for the render window as input and dispatches it from the queue, after
// handing on whatever was waiting; returns the window procedure's result.
LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam);

// Dispatches every waiting message; true when a WM_QUIT was among them, its code in *exitCode.
bool DrainMessages(WPARAM *exitCode = nullptr);
