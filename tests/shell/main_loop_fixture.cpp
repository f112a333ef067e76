/*
 * Runs WinMain under a test's script: RunWinMain stores the script and resets the pass count, and
 * the idle hook set in SetUp advances the count and calls the script.
 */
#include "tests/shell/main_loop_fixture.h"

namespace {

int idlePass = 0;
std::function<void(int pass)> idleScript;

void RunIdleScript()
{
    ++idlePass;
    // Equality posts the quit just once; the script still runs on that pass.
    if (idlePass == PASS_LIMIT)
        PostQuitMessage(STUCK_STATUS);
    if (idleScript)
        idleScript(idlePass);
}

}  // namespace

void MainLoopTest::SetUp()
{
    ShellTest::SetUp();
    StandinSetIdleHook(RunIdleScript);
}

void MainLoopTest::TearDown()
{
    StandinSetIdleHook(NULL);
    idleScript = nullptr;
    ShellTest::TearDown();
}

int MainLoopTest::RunWinMain(std::function<void(int pass)> script)
{
    idlePass = 0;
    idleScript = script;
    char commandLine[] = "";
    int result = WinMain(GetModuleHandleA(NULL), NULL, commandLine, SW_SHOWDEFAULT);
    idleScript = nullptr;
    return result;
}
