// An offscreen OpenGL context for tests that render for real without showing a window: OSMesa's
// on Linux, a hidden window's WGL context in the Windows build (run under Wine).
#pragma once

#ifdef _WIN32
#include "tests/windows/wgl_context.h"
#else
#include "tests/support/osmesa_context.h"
#endif
