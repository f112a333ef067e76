#include "platform/src/pixel_format.h"

#include <SDL.h>

namespace {

const DWORD FORMAT_FLAGS = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
// Flags by which a request leaves a property open; they ask for nothing.
const DWORD DONT_CARE_FLAGS = PFD_DEPTH_DONTCARE | PFD_DOUBLEBUFFER_DONTCARE | PFD_STEREO_DONTCARE;
const int CHANNEL_BITS = 8;
const int COLOR_BITS = 32;
const int DEPTH_BITS = 24;
const int STENCIL_BITS = 8;

}  // namespace

int PixelFormatMeetsRequest(const PIXELFORMATDESCRIPTOR &request)
{
    DWORD asked = request.dwFlags & ~DONT_CARE_FLAGS;
    if (request.dwFlags & PFD_STEREO_DONTCARE)
        asked &= ~static_cast<DWORD>(PFD_STEREO);
    int depthFits = (request.dwFlags & PFD_DEPTH_DONTCARE) || request.cDepthBits <= DEPTH_BITS;
    return (asked & ~FORMAT_FLAGS) == 0 && request.iPixelType == PFD_TYPE_RGBA &&
           request.cColorBits <= COLOR_BITS && request.cAlphaBits == 0 && depthFits &&
           request.cStencilBits <= STENCIL_BITS && request.cAccumBits == 0 && request.cAuxBuffers == 0;
}

void SetPixelFormatAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, CHANNEL_BITS);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, CHANNEL_BITS);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, CHANNEL_BITS);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, DEPTH_BITS);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, STENCIL_BITS);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
