#include "shell/render_window.h"

#include "scene/key_state.h"
#include "scene/scene.h"

namespace {

const char WINDOW_TITLE[] = "VELTA";
const int CLIENT_WIDTH = 640;
const int CLIENT_HEIGHT = 480;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    bool leaveLoop = false;
    MSG msg;
    // Escape leaves with 0; a quit message leaves with its own exit code.
    int exitStatus = 0;

    if (!CreateRenderWindow(WINDOW_TITLE, CLIENT_WIDTH, CLIENT_HEIGHT))
        return 0;

    while (!leaveLoop) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                leaveLoop = true;
                exitStatus = static_cast<int>(msg.wParam);
            } else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }

        if (windowActive) {
            if (keyDown[VK_ESCAPE]) {
                leaveLoop = true;
            } else {
                DrawScene();
                SwapBuffers(deviceContext);
            }
        }

        ApplyHeldKeys();

        if (keyDown[VK_F1]) {
            keyDown[VK_F1] = false;
            DestroyRenderWindow();
            if (!CreateRenderWindow(WINDOW_TITLE, CLIENT_WIDTH, CLIENT_HEIGHT))
                return 0;
        }
    }

    DestroyRenderWindow();
    return exitStatus;
}
