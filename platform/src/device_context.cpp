#include "platform/src/pixel_format.h"
#include "platform/src/test_hook.h"
#include "platform/src/wgl.h"
#include "platform/src/window.h"

#include <SDL.h>

namespace {

// Flags a request may ask for that a format must then have.
const DWORD CAPABILITY_FLAGS =
    PFD_DRAW_TO_WINDOW | PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_SUPPORT_OPENGL | PFD_STEREO;
const DWORD WINDOW_GL = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;

struct PixelFormat {
    DWORD flags;
    BYTE colorBits;
    BYTE channelBits;  // red, green and blue each
    BYTE alphaBits;
    BYTE depthBits;
    BYTE stencilBits;
};

// All RGBA with 8-bit channels: 32 colour bits, the alpha byte either unused or alpha. The
// first is the one windows start with, and what the program asks for.
const PixelFormat PIXEL_FORMATS[] = {
    {WINDOW_GL | PFD_DOUBLEBUFFER, 32, 8, 0, 24, 8},
    {WINDOW_GL | PFD_DOUBLEBUFFER, 32, 8, 8, 24, 8},
    {WINDOW_GL, 32, 8, 0, 24, 8},
    {WINDOW_GL, 32, 8, 8, 24, 8},
};
const int PIXEL_FORMAT_COUNT = sizeof PIXEL_FORMATS / sizeof PIXEL_FORMATS[0];

int MeetsRequest(const PixelFormat &format, const PIXELFORMATDESCRIPTOR &request)
{
    DWORD wanted = request.dwFlags & CAPABILITY_FLAGS;
    if (request.dwFlags & PFD_STEREO_DONTCARE)
        wanted &= ~static_cast<DWORD>(PFD_STEREO);
    int bufferingFits = (request.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) ||
                        (request.dwFlags & PFD_DOUBLEBUFFER) == (format.flags & PFD_DOUBLEBUFFER);
    int depthFits = (request.dwFlags & PFD_DEPTH_DONTCARE) || format.depthBits >= request.cDepthBits;
    return request.iPixelType == PFD_TYPE_RGBA && (format.flags & wanted) == wanted && bufferingFits &&
           depthFits && format.colorBits >= request.cColorBits && format.alphaBits >= request.cAlphaBits &&
           format.stencilBits >= request.cStencilBits && request.cAccumBits == 0 && request.cAuxBuffers == 0;
}

}  // namespace

void SetPixelFormatAttributes(int format)
{
    const PixelFormat &chosen = PIXEL_FORMATS[format - 1];
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, chosen.channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, chosen.channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, chosen.channelBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, chosen.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, chosen.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, chosen.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, (chosen.flags & PFD_DOUBLEBUFFER) ? 1 : 0);
}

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
    for (int i = 0; i < PIXEL_FORMAT_COUNT; ++i) {
        if (MeetsRequest(PIXEL_FORMATS[i], *ppfd))
            return i + 1;
    }
    return 0;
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
