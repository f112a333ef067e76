// What the layer asks of OpenGL ES 2.0, which gets each uniform and binding only when its value
// changes, and one vertex buffer refilled. Nothing here names a GL or GL ES header, so that the
// layer's GL side and its ES side never see each other's declarations of the same names.
// Enumerants passed through (depth functions, clear bits, filters, errors) have the same values
// in both.
#pragma once

#include <cstdint>

// A vertex after the layer's transform and lighting.
struct EsVertex {
    float clip[4];
    float colour[4];
    // s, t, q
    float texCoord[3];
};

enum class EsPixelFormat { LUMINANCE, LUMINANCE_ALPHA, RGB, RGBA };

// How a triangle batch is textured. A texture that OpenGL ES cannot repeat (its size is not a
// power of two) is stored with a one-texel border copied from the opposite edges, and the
// shader repeats the coordinates over the inner width x height texels.
struct EsTexturing {
    bool enabled;
    uint32_t texture;
    bool repeatsInShader;
    int width;
    int height;
};

// Builds the shader program and vertex buffer in the current context, a new one at OpenGL ES's
// defaults. False on failure.
bool EsCreateRenderer();
// Forgets the program, the buffer and the state it knew the context to hold, without calling
// OpenGL ES: their context is gone.
void EsForgetRenderer();

void EsDrawTriangles(const EsVertex *vertices, int count, const EsTexturing &texturing);

uint32_t EsCreateTexture();
void EsDeleteTexture(uint32_t texture);
// Tightly packed rows, bottom row first.
void EsUploadTexture(uint32_t texture, EsPixelFormat format, int width, int height,
                     const uint8_t *pixels);
void EsSetTextureFilters(uint32_t texture, uint32_t minFilter, uint32_t magFilter,
                         bool repeatsInShader);

void EsClear(uint32_t mask);
void EsClearColor(float red, float green, float blue, float alpha);
void EsClearDepth(float depth);
void EsDepthFunc(uint32_t func);
void EsEnableDepthTest(bool enable);
void EsViewport(int x, int y, int width, int height);
int EsMaxTextureSize();
// The next of OpenGL ES's own error flags, or 0 when none is set.
uint32_t EsTakeError();
