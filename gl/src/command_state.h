// Whether a GL command may run now, and GL's error flags: the state every command checks first.
// It depends on nothing else of the layer, so that every module can use it.
#pragma once

#include <GL/gl.h>

bool LayerContextCurrent();

// Whether a command that GL forbids between glBegin and glEnd may run: false with no context
// current (the command does nothing), and false with GL_INVALID_OPERATION recorded inside one.
bool LayerAcceptsCommand();

bool LayerInsideBeginEnd();
void LayerSetInsideBeginEnd(bool inside);

// Sets the flag of one of GL's error codes; LayerTakeError reports and clears it.
void LayerRecordError(GLenum error);
// The first flag set in the order glGetError reports them, cleared; GL_NO_ERROR when none is.
GLenum LayerTakeError();

// No primitive open and no flag set; commands run from now on only with a context current.
void ResetCommandState(bool current);
