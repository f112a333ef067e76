#include "tests/shell/main_loop_fixture.h"

#include <cstring>

#include "scene/key_state.h"
#include "scene/scene.h"
#include "shell/render_window.h"

namespace {

int idlePass = 0;
std::function<void(int pass)> idleScript;

void RunIdleScript()
{
    ++idlePass;
    if (idlePass == PASS_LIMIT)
        PostQuitMessage(STUCK_STATUS);
    if (idleScript)
        idleScript(idlePass);
}

}  // namespace

void MainLoopTest::SetUp()
{
    ShellTest::SetUp();
    std::memset(keyDown, 0, sizeof keyDown);
    lightingOn = 0;
    lightKeyLatched = 0;
    rotationX = 0.0f;
    rotationY = 0.0f;
    speedX = 0.0f;
    speedY = 0.0f;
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
