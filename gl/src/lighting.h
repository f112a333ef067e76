// GL's lights and its lighting equation for the default material.
#pragma once

#include <GL/gl.h>

#include "matrices.h"

bool LightingEnabled();
void SetLightingEnabled(bool enabled);

// False for a cap that is no light.
bool SetLightEnabled(GLenum cap, bool enabled);

// The colour GL's lighting gives a vertex at eyePosition with the eye-space normal, red to
// alpha, clamped to [0, 1].
void LightVertex(const Vector4 &eyePosition, const float (&normal)[3], float (&colour)[4]);

// Lighting off, every light at GL's defaults and off.
void ResetLightState();
