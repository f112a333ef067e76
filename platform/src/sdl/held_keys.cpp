/*
 * Carries pressed keys over a window's destruction by writing them back into SDL's own keyboard
 * array.
 */
#include "platform/src/sdl/held_keys.h"

void KeepKeysPressed(const std::vector<SDL_Scancode> &scancodes)
{
    // SDL returns its live array as const. It ignores the release of a key it has as up, hence the
    // write.
    Uint8 *state = const_cast<Uint8 *>(SDL_GetKeyboardState(NULL));
    for (SDL_Scancode scancode : scancodes)
        state[scancode] = SDL_PRESSED;
}

void DestroySdlWindowKeepingKeys(SDL_Window *sdlWindow)
{
    int count = 0;
    const Uint8 *state = SDL_GetKeyboardState(&count);
    std::vector<SDL_Scancode> held;
    for (int scancode = 0; scancode < count; ++scancode) {
        if (state[scancode])
            held.push_back(static_cast<SDL_Scancode>(scancode));
    }
    // The held keys must be collected before this call, which clears them in SDL's array.
    SDL_DestroyWindow(sdlWindow);
    KeepKeysPressed(held);
}
