// The switches and the framebuffer state that OpenGL ES holds for the layer: depth test, clear
// values, viewport; and the hint, which GL takes and OpenGL ES has no counterpart for. A new
// OpenGL ES context starts with GL's defaults for all of them.
#include <GL/gl.h>

#include "command_state.h"
#include "es_renderer.h"
#include "lighting.h"
#include "textures.h"

namespace {

float Clamped(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void Switch(GLenum cap, bool enabled)
{
    if (!LayerAcceptsCommand())
        return;
    switch (cap) {
    case GL_LIGHTING:
        SetLightingEnabled(enabled);
        return;
    case GL_TEXTURE_2D:
        SetTexture2DEnabled(enabled);
        return;
    case GL_DEPTH_TEST:
        EsEnableDepthTest(enabled);
        return;
    default:
        if (!SetLightEnabled(cap, enabled))
            LayerRecordError(GL_INVALID_ENUM);
        return;
    }
}

} // namespace

void GlLayerEnable(GLenum cap)
{
    Switch(cap, true);
}

void GlLayerDisable(GLenum cap)
{
    Switch(cap, false);
}

void GlLayerClear(GLbitfield mask)
{
    if (!LayerAcceptsCommand())
        return;
    if ((mask & ~static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)) != 0) {
        LayerRecordError(GL_INVALID_VALUE);
        return;
    }
    EsClear(mask);
}

void GlLayerClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    if (!LayerAcceptsCommand())
        return;
    EsClearColor(Clamped(red), Clamped(green), Clamped(blue), Clamped(alpha));
}

void GlLayerClearDepth(GLclampd depth)
{
    if (!LayerAcceptsCommand())
        return;
    EsClearDepth(Clamped(static_cast<float>(depth)));
}

void GlLayerDepthFunc(GLenum func)
{
    if (!LayerAcceptsCommand())
        return;
    if (func < GL_NEVER || func > GL_ALWAYS) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    EsDepthFunc(func);
}

void GlLayerViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (!LayerAcceptsCommand())
        return;
    if (width < 0 || height < 0) {
        LayerRecordError(GL_INVALID_VALUE);
        return;
    }
    EsViewport(x, y, width, height);
}

void GlLayerHint(GLenum target, GLenum mode)
{
    if (!LayerAcceptsCommand())
        return;
    if (target != GL_PERSPECTIVE_CORRECTION_HINT ||
        (mode != GL_DONT_CARE && mode != GL_FASTEST && mode != GL_NICEST)) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    // Accepted and nothing more: OpenGL ES interpolates with perspective correction anyway.
}
