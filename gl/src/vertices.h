// Immediate mode: the current colour, normal and texture coordinates, and the vertices between
// glBegin and glEnd, transformed and lit as they come and drawn as triangles at glEnd.
#pragma once

// GL's current attributes and smooth shading, no primitive open.
void ResetVertexState();
