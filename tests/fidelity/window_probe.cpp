// Logs what a window made as the program makes its own receives, for the test that holds the
// stand-in against Win32: the same source is built on the stand-in and as a Windows program run
// under Wine. The window is made with CreateRenderWindow's calls in its order (without the
// scene), and the loop is WinMain's, except that Escape is only logged, so that one run lives through the whole script; the window
// procedure handles what WindowProc handles and passes the rest on, so that the defaults do
// what they do for the program. One line per message, written at once, to probe.log in the
// working folder.
#include <windows.h>

#include <GL/gl.h>

#include <stdarg.h>
#include <stdio.h>

#include "shell/pixel_format_request.h"

namespace {

const char CLASS_NAME[] = "OpenGL";
const char TITLE[] = "VELTA";
const int CLIENT_WIDTH = 640;
const int CLIENT_HEIGHT = 480;
const DWORD EX_STYLE = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
const LPARAM PREVIOUSLY_DOWN = LPARAM(1) << 30;

FILE *logFile = NULL;
HWND window = NULL;
HDC deviceContext = NULL;
HGLRC renderContext = NULL;
bool windowActive = true;
bool f1Down = false;

__attribute__((format(printf, 1, 2))) void Log(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vfprintf(logFile, format, arguments);
    va_end(arguments);
    fputc('\n', logFile);
    fflush(logFile);
}

void LogKey(const char *name, WPARAM wParam, LPARAM lParam)
{
    Log("%s %lu %d", name, static_cast<unsigned long>(wParam), (lParam & PREVIOUSLY_DOWN) ? 1 : 0);
}

LRESULT CALLBACK ProbeProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_ACTIVATE:
        Log("ACTIVATE %u %u", LOWORD(wParam), HIWORD(wParam));
        windowActive = HIWORD(wParam) == 0;
        return 0;
    case WM_SYSCOMMAND:
        Log("SYSCOMMAND %lu", static_cast<unsigned long>(wParam));
        if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER)
            return 0;
        break;
    case WM_CLOSE:
        Log("CLOSE");
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        LogKey("KEYDOWN", wParam, lParam);
        if (wParam == VK_F1)
            f1Down = true;
        return 0;
    case WM_KEYUP:
        LogKey("KEYUP", wParam, lParam);
        if (wParam == VK_F1)
            f1Down = false;
        return 0;
    case WM_SYSKEYDOWN:
        LogKey("SYSKEYDOWN", wParam, lParam);
        break;
    case WM_SYSKEYUP:
        LogKey("SYSKEYUP", wParam, lParam);
        break;
    case WM_SIZE:
        Log("SIZE %lu %u %u", static_cast<unsigned long>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void DestroyProbeWindow()
{
    if (renderContext) {
        wglMakeCurrent(NULL, NULL);
        wglDeleteContext(renderContext);
        renderContext = NULL;
    }
    if (deviceContext) {
        ReleaseDC(window, deviceContext);
        deviceContext = NULL;
    }
    if (window) {
        DestroyWindow(window);
        window = NULL;
    }
    UnregisterClassA(CLASS_NAME, GetModuleHandleA(NULL));
}

bool CreateProbeWindow()
{
    RECT WindowRect = {0, 0, CLIENT_WIDTH, CLIENT_HEIGHT};
    HINSTANCE module = GetModuleHandleA(NULL);
    WNDCLASSA wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = ProbeProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = module;
    wc.hIcon = LoadIconA(NULL, IDI_WINLOGO);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = NULL;
    wc.lpszMenuName = NULL;
    wc.lpszClassName = CLASS_NAME;
    if (!RegisterClassA(&wc))
        return false;
    AdjustWindowRectEx(&WindowRect, WS_OVERLAPPEDWINDOW, FALSE, EX_STYLE);
    window = CreateWindowExA(EX_STYLE, CLASS_NAME, TITLE, WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                             0, WindowRect.right - WindowRect.left, WindowRect.bottom - WindowRect.top, NULL, NULL,
                             module, NULL);
    if (!window)
        return false;
    deviceContext = GetDC(window);
    if (!deviceContext)
        return false;
    int format = ChoosePixelFormat(deviceContext, &pixelFormatRequest);
    if (!format || !SetPixelFormat(deviceContext, format, &pixelFormatRequest))
        return false;
    renderContext = wglCreateContext(deviceContext);
    if (!renderContext || !wglMakeCurrent(deviceContext, renderContext))
        return false;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    Log("WINDOW");
    return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    logFile = fopen("probe.log", "w");
    if (!logFile)
        return 1;
    if (!CreateProbeWindow()) {
        Log("FAILED");
        return 1;
    }
    MSG msg;
    for (;;) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                Log("QUIT %lu", static_cast<unsigned long>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (windowActive) {
            glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            SwapBuffers(deviceContext);
        }
        if (f1Down) {
            f1Down = false;
            Log("RECREATE");
            DestroyProbeWindow();
            if (!CreateProbeWindow()) {
                Log("FAILED");
                return 1;
            }
        }
    }
    DestroyProbeWindow();
    fclose(logFile);
    return 0;
}
