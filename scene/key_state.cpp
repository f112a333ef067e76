#include "scene/key_state.h"

#include <GL/gl.h>

#include "scene/scene.h"

static_assert(sizeof(bool) == 1, "keyDown is a table of one-byte booleans");

bool keyDown[256] = {};
int32_t lightingOn = 0;
int32_t lightKeyLatched = 0;

void ApplyHeldKeys()
{
    if (keyDown[KEY_UP])
        speedX = speedX - SPEED_STEP;
    if (keyDown[KEY_L] && !lightKeyLatched) {
        lightKeyLatched = 1;
        lightingOn = !lightingOn;
        if (!lightingOn)
            glDisable(GL_LIGHTING);
        else
            glEnable(GL_LIGHTING);
    }
    if (!keyDown[KEY_L])
        lightKeyLatched = 0;
    if (keyDown[KEY_DOWN])
        speedX = speedX + SPEED_STEP;
    if (keyDown[KEY_RIGHT])
        speedY = speedY + SPEED_STEP;
    if (keyDown[KEY_LEFT])
        speedY = speedY - SPEED_STEP;
}
