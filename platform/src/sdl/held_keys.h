// Keys SDL holds down, kept so across the times SDL itself would forget them: Win32 keeps a key
// down until its real release, whatever happens to the focus or to the window meanwhile.
#pragma once

#include <SDL.h>

#include <vector>

// Marks the keys pressed again in SDL's own table, so that their releases still come through.
void KeepKeysPressed(const std::vector<SDL_Scancode> &scancodes);

// Destroys the SDL window; keys held as it goes stay held, so that their releases come through
// to whichever window has the focus then.
void DestroySdlWindowKeepingKeys(SDL_Window *sdlWindow);
