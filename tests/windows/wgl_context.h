// The offscreen context of the Windows build: the WGL context of a window that is never shown,
// with the pixel format the program asks for. Same functions as the OSMesa context's.
#pragma once

#include <windows.h>

#include "tests/support/framebuffer.h"

struct OffscreenContext {
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC context = nullptr;
};

// A double-buffered 32-bit RGBA context with a 16-bit depth buffer, made current. False when the system
// refuses it.
bool CreateOffscreenContext(OffscreenContext *offscreen, int width, int height);

bool MakeOffscreenContextCurrent(OffscreenContext *offscreen);

// Leaves the calling thread with no current context.
void ReleaseCurrentContext();

void DestroyOffscreenContext(OffscreenContext *offscreen);

// The current context's viewport-sized colour buffer after glFinish, bottom row first.
Framebuffer ReadCurrentFramebuffer();
