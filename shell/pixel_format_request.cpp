// Apart from the rest of the window code, so that test programs can make their windows' pixel
// formats from the very request the program makes.
#include "shell/pixel_format_request.h"

const PIXELFORMATDESCRIPTOR pixelFormatRequest = {
    sizeof(PIXELFORMATDESCRIPTOR),                                // nSize
    1,                                                            // nVersion
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,   // dwFlags
    PFD_TYPE_RGBA,                                                // iPixelType
    32,                                                           // cColorBits
    0, 0, 0, 0, 0, 0,                                             // red, green, blue bits and shifts
    0, 0,                                                         // cAlphaBits, cAlphaShift
    0, 0, 0, 0, 0,                                                // accumulation bits
    16,                                                           // cDepthBits
    0,                                                            // cStencilBits
    0,                                                            // cAuxBuffers
    PFD_MAIN_PLANE,                                               // iLayerType
    0,                                                            // bReserved
    0, 0, 0                                                       // layer, visible and damage masks
};
