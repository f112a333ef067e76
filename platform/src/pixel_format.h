// The one pixel format the stand-in offers: double-buffered RGBA with 8-bit channels and no alpha,
// 24 depth and 8 stencil bits. Nothing else of the stand-in is needed here, so that the frame
// benchmark's bare SDL2 peer can ask SDL for the very same format.
#pragma once

#include <windows.h>

// Its number, as ChoosePixelFormat gives it and SetPixelFormat takes it.
const int PIXEL_FORMAT = 1;

// 1 when the format has everything the request asks for, else 0.
int PixelFormatMeetsRequest(const PIXELFORMATDESCRIPTOR &request);

// Sets SDL's GL attributes to the format's, for the next SDL window or context.
void SetPixelFormatAttributes();
