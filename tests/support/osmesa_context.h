// An offscreen OpenGL context on Mesa's OSMesa, for tests that render for real without a window.
// Executables using it must put PkgConfig::OSMESA first on their link line, so that OSMesa's
// gl* entry points win over the system libGL's.
#pragma once

#include <vector>

#include <GL/osmesa.h>

#include "tests/support/framebuffer.h"

struct OffscreenContext {
    OSMesaContext context = nullptr;
    int width = 0;
    int height = 0;
    std::vector<GLubyte> colourBuffer;
};

// An RGBA context with a 16-bit depth buffer, as the program asks of its window, made current.
// False when Mesa refuses it.
bool CreateOffscreenContext(OffscreenContext *offscreen, int width, int height);

bool MakeOffscreenContextCurrent(OffscreenContext *offscreen);

// Leaves the calling thread with no current context.
void ReleaseCurrentContext();

void DestroyOffscreenContext(OffscreenContext *offscreen);

// The current context's whole colour buffer after glFinish, bottom row first.
Framebuffer ReadCurrentFramebuffer();
