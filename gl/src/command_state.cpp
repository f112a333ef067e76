#include "command_state.h"

#include <cstdint>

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

GLenum LayerTakeError()
{
    for (int i = 0; i < ERROR_CODE_COUNT; ++i) {
        if (errorFlags & (1u << i)) {
            errorFlags &= ~(1u << i);
            return ERROR_CODES[i];
        }
    }
    return GL_NO_ERROR;
}

void ResetCommandState(bool current)
{
    contextCurrent = current;
    insideBeginEnd = false;
    errorFlags = 0;
}
