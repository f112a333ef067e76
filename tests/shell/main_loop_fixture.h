// The real WinMain loop over the real stand-in, scripted pass by pass from the stand-in's idle
// hook: the script sees the program's state at the start of every idle pass and may post
// messages, push real key events or arm faults for the pass to come.
#pragma once

#include <functional>

#include "tests/shell/shell_fixture.h"

// Idle passes after which a script counts as stuck: WinMain is then handed a quit message with
// STUCK_STATUS, so that the test fails instead of hanging.
constexpr int PASS_LIMIT = 5000;
constexpr int STUCK_STATUS = 99;

class MainLoopTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs WinMain with `script` called at the start of each idle pass, with the pass's number
    // (1 for the first); returns WinMain's result.
    static int RunWinMain(std::function<void(int pass)> script);
};
