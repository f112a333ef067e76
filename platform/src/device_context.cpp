#include "platform/src/backend.h"
#include "platform/src/pixel_format.h"
#include "platform/src/test_hook.h"
#include "platform/src/wgl.h"
#include "platform/src/window.h"

HDC WINAPI GetDC(HWND hWnd)
{
    if (CallFails(STANDIN_GET_DC))
        return NULL;
    StandinWindow *window = FindLiveWindow(hWnd);
    return window ? &window->deviceContext : NULL;
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC)
{
    if (CallFails(STANDIN_RELEASE_DC))
        return 0;
    // A window's own DC stays with it; releasing only checks that the pair belongs together.
    StandinWindow *window = FindLiveWindow(hWnd);
    return window && hDC == &window->deviceContext ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR *ppfd)
{
    if (CallFails(STANDIN_CHOOSE_PIXEL_FORMAT) || !FindWindowOfDc(hdc) || !ppfd)
        return 0;
    return PixelFormatMeetsRequest(*ppfd) ? PIXEL_FORMAT : 0;
}

BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR *)
{
    if (CallFails(STANDIN_SET_PIXEL_FORMAT))
        return FALSE;
    StandinWindow *window = FindWindowOfDc(hdc);
    // Setting it again changes nothing: the window was made with the one format already.
    if (!window || format != PIXEL_FORMAT)
        return FALSE;
    window->pixelFormat = format;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC hdc)
{
    if (CallFails(STANDIN_SWAP_BUFFERS))
        return FALSE;
    StandinWindow *window = FindWindowOfDc(hdc);
    // Only the window that carries the current context can be swapped.
    if (!window || !ContextIsCurrentOn(window))
        return FALSE;
    BackendSwapBuffers(window->native);
    return TRUE;
}
