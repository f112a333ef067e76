// What GL tells of the context itself: its errors and its strings.
#include <cstdint>

#include <GL/gl.h>

#include "command_state.h"
#include "es_renderer.h"

GLenum GlLayerGetError(void)
{
    if (!LayerContextCurrent())
        return GL_NO_ERROR;
    if (LayerInsideBeginEnd()) {
        // GL's rule: the call itself is the error, and it returns 0.
        LayerRecordError(GL_INVALID_OPERATION);
        return GL_NO_ERROR;
    }
    // OpenGL ES's own flags (running out of memory in an upload, say) are GL's too.
    for (uint32_t esError = EsTakeError(); esError != 0; esError = EsTakeError())
        LayerRecordError(esError);
    return LayerTakeError();
}

const GLubyte *GlLayerGetString(GLenum name)
{
    if (!LayerAcceptsCommand())
        return nullptr;
    const char *text = nullptr;
    switch (name) {
    case GL_VENDOR:
        text = "VELTA";
        break;
    case GL_RENDERER:
        text = "VELTA OpenGL 1.1 layer over OpenGL ES 2.0";
        break;
    case GL_VERSION:
        text = "1.1 VELTA";
        break;
    case GL_EXTENSIONS:
        text = "";
        break;
    default:
        LayerRecordError(GL_INVALID_ENUM);
        return nullptr;
    }
    return reinterpret_cast<const GLubyte *>(text);
}
