/*
 * Checks a requested pixel format against the one fixed format: a single property beyond what that
 * format has turns the answer to 0.
 */
#include "platform/src/pixel_format.h"

#include "platform/src/backend.h"

namespace {

const DWORD FORMAT_FLAGS = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
// Flags by which a request leaves a property open; they ask for nothing.
const DWORD DONT_CARE_FLAGS = PFD_DEPTH_DONTCARE | PFD_DOUBLEBUFFER_DONTCARE | PFD_STEREO_DONTCARE;
// Counts four channels although alpha itself must be 0 in a request, so with 8-bit channels a
// request for 32 colour bits still passes.
const int COLOR_BITS = 4 * PIXEL_CHANNEL_BITS;

}  // namespace

int PixelFormatMeetsRequest(const PIXELFORMATDESCRIPTOR &request)
{
    DWORD asked = request.dwFlags & ~DONT_CARE_FLAGS;
    // Stereo is not among FORMAT_FLAGS, so a request that sets PFD_STEREO along with its
    // don't-care flag would otherwise be refused.
    if (request.dwFlags & PFD_STEREO_DONTCARE)
        asked &= ~static_cast<DWORD>(PFD_STEREO);
    int depthFits = (request.dwFlags & PFD_DEPTH_DONTCARE) || request.cDepthBits <= PIXEL_DEPTH_BITS;
    return (asked & ~FORMAT_FLAGS) == 0 && request.iPixelType == PFD_TYPE_RGBA &&
           request.cColorBits <= COLOR_BITS && request.cAlphaBits == 0 && depthFits &&
           request.cStencilBits <= PIXEL_STENCIL_BITS && request.cAccumBits == 0 && request.cAuxBuffers == 0;
}
