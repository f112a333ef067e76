// The SDL window behind each of the back end's windows.
#pragma once

#include "platform/src/backend.h"

#include <SDL.h>

struct BackendWindow {
    SDL_Window *sdlWindow;
};

// The live window SDL knows by this ID, or NULL.
BackendWindow *WindowOfSdlId(Uint32 sdlWindowId);

// Sets SDL's GL attributes to the pixel format's, for the next SDL window or context.
void SetPixelFormatAttributes();
