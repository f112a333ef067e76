// The pixel formats the stand-in offers. Nothing else of the stand-in is needed here, so that the
// frame benchmark's bare SDL2 peer asks SDL for the very same format.
#pragma once

#include <windows.h>

// The format windows are created with, before SetPixelFormat picks one; the program's request
// gets it too.
const int DEFAULT_PIXEL_FORMAT = 1;
const int PIXEL_FORMAT_COUNT = 4;

// The first format (1-based) that meets the request, or 0.
int FindPixelFormat(const PIXELFORMATDESCRIPTOR &request);

// Sets SDL's GL attributes to those of a format, for the next SDL window or context.
void SetPixelFormatAttributes(int format);
