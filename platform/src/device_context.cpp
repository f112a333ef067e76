#include "platform/src/backend.h"
#include "platform/src/pixel_format.h"
#include "platform/src/wgl.h"
#include "platform/src/window.h"

HDC WINAPI GetDC(HWND hWnd)
{
    StandinWindow *window = FindLiveWindow(hWnd);
    return window ? &window->deviceContext : NULL;
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC)
{
    // A window's own DC stays with it; releasing only checks that the pair belongs together.
    StandinWindow *window = FindLiveWindow(hWnd);
    return window && hDC == &window->deviceContext ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR *ppfd)
{
    if (!FindWindowOfDc(hdc) || !ppfd)
        return 0;
    return PixelFormatMeetsRequest(*ppfd) ? PIXEL_FORMAT : 0;
}

BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR *)
{
    StandinWindow *window = FindWindowOfDc(hdc);
    // Setting it again changes nothing: the window was made with the one format already.
    if (!window || format != PIXEL_FORMAT)
        return FALSE;
    window->pixelFormat = format;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC hdc)
{
    StandinWindow *window = FindWindowOfDc(hdc);
    // Only the window that carries the current context can be swapped.
    if (!window || !ContextIsCurrentOn(window))
        return FALSE;
    BackendSwapBuffers(window->native);
    return TRUE;
}
