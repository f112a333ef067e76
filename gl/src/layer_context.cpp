#include "layer_context.h"

#include <cstdint>

#include "es_renderer.h"
#include "gl_layer.h"
#include "lighting.h"
#include "matrices.h"
#include "textures.h"
#include "vertices.h"

namespace {

// GL's error codes in the order glGetError reports them when several are set.
const GLenum ERROR_CODES[] = {GL_INVALID_ENUM,     GL_INVALID_VALUE,     GL_INVALID_OPERATION,
                              GL_STACK_OVERFLOW,   GL_STACK_UNDERFLOW,   GL_OUT_OF_MEMORY};
const int ERROR_CODE_COUNT = sizeof(ERROR_CODES) / sizeof(ERROR_CODES[0]);

bool contextCurrent = false;
bool insideBeginEnd = false;
uint32_t errorFlags = 0;

int ErrorIndex(GLenum error)
{
    for (int i = 0; i < ERROR_CODE_COUNT; ++i) {
        if (ERROR_CODES[i] == error)
            return i;
    }
    return -1;
}

} // namespace

bool LayerContextCurrent()
{
    return contextCurrent;
}

bool LayerAcceptsCommand()
{
    if (!contextCurrent)
        return false;
    if (insideBeginEnd) {
        LayerRecordError(GL_INVALID_OPERATION);
        return false;
    }
    return true;
}

bool LayerInsideBeginEnd()
{
    return insideBeginEnd;
}

void LayerSetInsideBeginEnd(bool inside)
{
    insideBeginEnd = inside;
}

void LayerRecordError(GLenum error)
{
    const int index = ErrorIndex(error);
    if (index >= 0)
        errorFlags |= 1u << index;
}

int GlLayerContextCreated(void)
{
    GlLayerContextLost();
    if (!EsCreateRenderer())
        return 0;
    ResetMatrixState();
    ResetLightState();
    ResetTextureState(EsMaxTextureSize());
    ResetVertexState();
    contextCurrent = true;
    return 1;
}

void GlLayerContextLost(void)
{
    contextCurrent = false;
    insideBeginEnd = false;
    errorFlags = 0;
    ForgetTextureObjects();
    EsForgetRenderer();
}

GLenum glGetError(void)
{
    if (!contextCurrent)
        return GL_NO_ERROR;
    if (insideBeginEnd) {
        // GL's rule: the call itself is the error, and it returns 0.
        LayerRecordError(GL_INVALID_OPERATION);
        return GL_NO_ERROR;
    }
    // OpenGL ES's own flags (running out of memory in an upload, say) are GL's too.
    for (uint32_t esError = EsTakeError(); esError != 0; esError = EsTakeError())
        LayerRecordError(esError);
    for (int i = 0; i < ERROR_CODE_COUNT; ++i) {
        if (errorFlags & (1u << i)) {
            errorFlags &= ~(1u << i);
            return ERROR_CODES[i];
        }
    }
    return GL_NO_ERROR;
}

const GLubyte *glGetString(GLenum name)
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
