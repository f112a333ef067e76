// The one place where SDL events become window messages.
#pragma once

// Translates every pending SDL event into queued input; does nothing before video is up.
void PumpSdlEvents();

struct SDL_Window;

// Destroys the SDL window; keys held as it goes stay held, so that their releases come through
// to whichever window has the focus then, as in Win32.
void DestroySdlWindowKeepingKeys(SDL_Window *sdlWindow);
