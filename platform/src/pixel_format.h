// The one pixel format the stand-in offers (its bits are the back end's, backend.h), as Win32's
// pixel-format calls see it.
#pragma once

#include <windows.h>

// Its number, as ChoosePixelFormat gives it and SetPixelFormat takes it.
const int PIXEL_FORMAT = 1;

// 1 when the format has everything the request asks for, else 0.
int PixelFormatMeetsRequest(const PIXELFORMATDESCRIPTOR &request);
