#include "platform/src/pixel_format.h"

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
static_assert(sizeof PIXEL_FORMATS / sizeof PIXEL_FORMATS[0] == PIXEL_FORMAT_COUNT, "one format a number");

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

int FindPixelFormat(const PIXELFORMATDESCRIPTOR &request)
{
    for (int i = 0; i < PIXEL_FORMAT_COUNT; ++i) {
        if (MeetsRequest(PIXEL_FORMATS[i], request))
            return i + 1;
    }
    return 0;
}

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
