#include "shell/render_window.h"

#include "scene/key_state.h"
#include "scene/scene.h"

bool windowActive = true;

LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_ACTIVATE:
        // The high word is the minimised flag: only a minimised window stops drawing.
        windowActive = HIWORD(wParam) == 0;
        return 0;
    case WM_SYSCOMMAND:
        // Keep the screen saver and monitor power-down away while the demo runs.
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)
            return 0;
        break;
    case WM_CLOSE:
        // The main loop tears the window down once it sees the quit message.
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        // Codes past the table can only be posted by another program.
        if (wParam < sizeof keyDown / sizeof keyDown[0])
            keyDown[wParam] = true;
        return 0;
    case WM_KEYUP:
        if (wParam < sizeof keyDown / sizeof keyDown[0])
            keyDown[wParam] = false;
        return 0;
    case WM_SIZE:
        ResizeScene(LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}
