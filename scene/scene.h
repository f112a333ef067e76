// The OpenGL side of the program: state set-up, projection and the spinning cube.
// Every function acts on the rendering context current on the calling thread.
#pragma once

#include <cstdint>

// Degrees, and degrees added after each drawn frame. They outlive every rendering context.
extern float rotationX;
extern float rotationY;
extern float speedX;
extern float speedY;

// The texture object made by the latest successful InitScene; 0 before the first.
extern uint32_t cubeTexture;

// Light 1: red-green-blue-alpha, and x-y-z-w in eye coordinates (positional, behind the viewer).
extern const float light1Ambient[4];
extern const float light1Diffuse[4];
extern const float light1Position[4];

// Viewport and a 45-degree perspective for a client area; a height of 0 counts as 1.
// Does nothing while no rendering context is current, as during window creation.
void ResizeScene(int width, int height);

// Sets up a fresh context and loads "qor.tga" from the working directory as the cube texture.
// Returns 0 when the file cannot be read or is too large for the context; the fixed state is
// set either way.
int InitScene();

// Draws one frame at the current angles, then advances them by the speeds. Always returns 1.
int DrawScene();
