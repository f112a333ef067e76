// The layer's context: whether one is current, whether a glBegin is open, GL's error flags.
#pragma once

#include <GL/gl.h>

bool LayerContextCurrent();

// Whether a command that GL forbids between glBegin and glEnd may run: false with no context
// current (the command does nothing), and false with GL_INVALID_OPERATION recorded inside one.
bool LayerAcceptsCommand();

bool LayerInsideBeginEnd();
void LayerSetInsideBeginEnd(bool inside);

// Sets the flag of one of GL's error codes; glGetError reports and clears it.
void LayerRecordError(GLenum error);
