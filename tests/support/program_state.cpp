/*
 * Puts the scene's global rotation, speed, texture, key and light variables back to zero or false.
 */
#include "tests/support/program_state.h"

#include <algorithm>
#include <iterator>

#include "scene/key_state.h"
#include "scene/scene.h"

void ResetProgramState()
{
    rotationX = 0.0f;
    rotationY = 0.0f;
    speedX = 0.0f;
    speedY = 0.0f;
    cubeTexture = 0;
    std::fill(std::begin(keyDown), std::end(keyDown), false);
    lightingOn = 0;
    lightKeyLatched = 0;
}
