// The pixel formats the stand-in offers.
#pragma once

// The format windows are created with, before SetPixelFormat picks one.
const int DEFAULT_PIXEL_FORMAT = 1;

// Sets SDL's GL attributes to those of a format (1-based), for the next SDL window or context.
void SetPixelFormatAttributes(int format);
