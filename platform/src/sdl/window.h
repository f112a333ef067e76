// The SDL window behind each of the back end's windows.
#pragma once

#include "platform/src/backend.h"

#include <SDL.h>

struct BackendWindow {
    SDL_Window *sdlWindow;
    // Its X11 window; 0 on other windowing systems.
    unsigned long x11Window;
};

// The live window SDL knows by this ID, or NULL.
BackendWindow *WindowOfSdlId(Uint32 sdlWindowId);
// The live window on this X11 window, or NULL.
BackendWindow *WindowOfX11Window(unsigned long x11Window);

// Sets SDL's GL attributes to the pixel format's, for the next SDL window or context.
void SetPixelFormatAttributes();
