#include "shell/render_window.h"

#include "scene/scene.h"
#include "shell/pixel_format_request.h"

HINSTANCE moduleHandle = NULL;
HWND windowHandle = NULL;
HDC deviceContext = NULL;
HGLRC renderContext = NULL;

const char WINDOW_CLASS_NAME[] = "OpenGL";

namespace {

const DWORD WINDOW_EX_STYLE = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

void ReportShutdownError(const char *text)
{
    MessageBoxA(NULL, text, "SHUTDOWN ERROR", MB_OK | MB_ICONINFORMATION);
}

// Tears down first so that the report is the last thing the user sees of the attempt.
int FailCreation(const char *text)
{
    DestroyRenderWindow();
    MessageBoxA(NULL, text, "ERROR", MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

}  // namespace

int CreateRenderWindow(const char *title, int width, int height)
{
    RECT WindowRect;
    WindowRect.left = 0;
    WindowRect.top = 0;
    WindowRect.right = width;
    WindowRect.bottom = height;

    moduleHandle = GetModuleHandleA(NULL);

    WNDCLASSA wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = WindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = moduleHandle;
    wc.hIcon = LoadIconA(NULL, IDI_WINLOGO);
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    wc.hbrBackground = NULL;
    wc.lpszMenuName = NULL;
    wc.lpszClassName = WINDOW_CLASS_NAME;
    if (!RegisterClassA(&wc)) {
        MessageBoxA(NULL, "Failed to register the window class!", "ERROR", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }

    // The clipping bits do not change the frame, so the adjustment leaves them out.
    AdjustWindowRectEx(&WindowRect, WS_OVERLAPPEDWINDOW, FALSE, WINDOW_EX_STYLE);

    windowHandle = CreateWindowExA(WINDOW_EX_STYLE, WINDOW_CLASS_NAME, title,
                                   WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                   WindowRect.right - WindowRect.left, WindowRect.bottom - WindowRect.top,
                                   NULL, NULL, moduleHandle, NULL);
    if (!windowHandle)
        return FailCreation("Window Creation Error.");

    deviceContext = GetDC(windowHandle);
    if (!deviceContext)
        return FailCreation("Can't create a GL Device Context");

    int format = ChoosePixelFormat(deviceContext, &pixelFormatRequest);
    if (!format)
        return FailCreation("Can't Find A Suitable PixelFormat.");

    if (!SetPixelFormat(deviceContext, format, &pixelFormatRequest))
        return FailCreation("Can't Set The PixelFormat.");

    renderContext = wglCreateContext(deviceContext);
    if (!renderContext)
        return FailCreation("Can't Create A GL Rendering Context.");

    if (!wglMakeCurrent(deviceContext, renderContext))
        return FailCreation("Can't Activate The GL Rendering Context.");

    ShowWindow(windowHandle, SW_SHOW);
    SetForegroundWindow(windowHandle);
    SetFocus(windowHandle);

    // Size messages that came before the context was current had no effect.
    ResizeScene(width, height);

    if (!InitScene())
        return FailCreation("Initialization Failed.");

    return 1;
}

void DestroyRenderWindow()
{
    if (renderContext) {
        BOOL released = wglMakeCurrent(NULL, NULL);
        // Deleting the context frees its texture too, so re-creations do not pile them up.
        BOOL deleted = wglDeleteContext(renderContext);
        if (!released || !deleted)
            ReportShutdownError("Release of DeviceContect and RenderContext failed!");
        renderContext = NULL;
    }

    if (deviceContext) {
        if (!ReleaseDC(windowHandle, deviceContext))
            ReportShutdownError("Release of DeviceContect");
        deviceContext = NULL;
    }

    if (windowHandle) {
        if (!DestroyWindow(windowHandle))
            ReportShutdownError("Could not release hWnd");
        windowHandle = NULL;
    }

    if (!UnregisterClassA(WINDOW_CLASS_NAME, moduleHandle))
        ReportShutdownError("Could not unregister Class");
    moduleHandle = NULL;
}
