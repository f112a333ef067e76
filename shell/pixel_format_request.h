// What the window's device context is asked for; the benchmarks' peers and the test programs that
// make windows of their own ask the same.
#pragma once

#include <windows.h>

extern const PIXELFORMATDESCRIPTOR pixelFormatRequest;
