// The peer of the Windows frame-rate and start-up benchmarks, run under Wine beside velta.exe:
// the program's cube in a bare Win32 program of our own, as a programmer would write it with
// WGL. It draws with the scene library and asks for the program's own pixel-format request, so
// that only the window layer differs: the same window size and styles, the same calls in the same
// order, and the program's loop shape, a message when there is one and a frame otherwise.
// Escape or closing the window ends it. Its window stands right of the program's, so that
// neither covers the other while both run. Run it in a folder that holds qor.tga.
// Usage: peer_cube_win32.exe [X]   the window's left edge, right of the program's window unless
// given; the title, "VELTA peer at X", tells the copies apart.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "scene/scene.h"
#include "shell/pixel_format_request.h"

namespace {

const char CLASS_NAME[] = "VELTA peer";
const int CLIENT_WIDTH = 640;
const int CLIENT_HEIGHT = 480;
const int DEFAULT_WINDOW_X = 700;
const DWORD WINDOW_EX_STYLE = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        ResizeScene(LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Fails with status 1 and no box: nobody is there to dismiss one.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    const int windowX = commandLine && *commandLine ? std::atoi(commandLine) : DEFAULT_WINDOW_X;
    char windowTitle[64];
    std::snprintf(windowTitle, sizeof windowTitle, "VELTA peer at %d", windowX);
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = PeerProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.lpszClassName = CLASS_NAME;
    if (!RegisterClassA(&windowClass))
        return 1;
    RECT frame = {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WINDOW_EX_STYLE);
    HWND window = CreateWindowExA(WINDOW_EX_STYLE, CLASS_NAME, windowTitle,
                                  WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, windowX, 0,
                                  frame.right - frame.left, frame.bottom - frame.top, NULL, NULL, instance,
                                  NULL);
    if (!window)
        return 1;
    HDC deviceContext = GetDC(window);
    const int format = deviceContext ? ChoosePixelFormat(deviceContext, &pixelFormatRequest) : 0;
    if (!format || !SetPixelFormat(deviceContext, format, &pixelFormatRequest))
        return 1;
    HGLRC renderContext = wglCreateContext(deviceContext);
    if (!renderContext || !wglMakeCurrent(deviceContext, renderContext))
        return 1;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    ResizeScene(CLIENT_WIDTH, CLIENT_HEIGHT);
    if (!InitScene())
        return 1;

    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        DrawScene();
        SwapBuffers(deviceContext);
    }
    wglMakeCurrent(NULL, NULL);
    wglDeleteContext(renderContext);
    ReleaseDC(window, deviceContext);
    DestroyWindow(window);
    return 0;
}
