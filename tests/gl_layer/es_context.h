// An offscreen OpenGL ES 2.0 context on Mesa without any display (EGL's surfaceless platform,
// a pbuffer), current on the calling thread, for tests of the GL layer.
#pragma once

#include <string>

#include "tests/support/framebuffer.h"

// An RGBA8 pbuffer with a 16-bit depth buffer, as the program asks of its window. False with
// the reason in *error when EGL refuses any step.
bool CreateEsContext(int width, int height, std::string *error);

// Releases and destroys the context and its pbuffer, if there are any; the display stays.
void DestroyEsContext();

// The whole pbuffer after glFinish, bottom row first.
Framebuffer ReadEsFramebuffer();
