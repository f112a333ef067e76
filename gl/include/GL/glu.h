// The one GLU call the scene makes, over the layer's GL.
#pragma once

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

// Multiplies the current matrix by a perspective projection: fovy is the vertical field of view
// in degrees, aspect the width over the height.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);

#ifdef __cplusplus
}
#endif
