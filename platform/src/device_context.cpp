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
    return FindPixelFormat(*ppfd);
}

BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR *)
{
    if (CallFails(STANDIN_SET_PIXEL_FORMAT))
        return FALSE;
    StandinWindow *window = FindWindowOfDc(hdc);
    if (!window || format < 1 || format > PIXEL_FORMAT_COUNT)
        return FALSE;
    // A window's pixel format is set once; asking again for the same one changes nothing.
    if (window->pixelFormat)
        return window->pixelFormat == format;
    if (format != window->sdlFormat && !RecreateSdlWindow(window, format))
        return FALSE;
    window->pixelFormat = format;
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC hdc)
{
    if (CallFails(STANDIN_SWAP_BUFFERS))
        return FALSE;
    StandinWindow *window = FindWindowOfDc(hdc);
    // SDL swaps only the window that carries the current context.
    if (!window || !ContextIsCurrentOn(window))
        return FALSE;
    SDL_GL_SwapWindow(window->sdlWindow);
    return TRUE;
}
