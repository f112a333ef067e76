/*
 * Keeps each SDL window paired with a BackendWindow, and wraps the SDL calls that show, focus,
 * measure and query it. The pairing can be followed from either side: SDL's window data leads from
 * an SDL window ID to the BackendWindow, and a list of live windows is searched by X11 window.
 * BackendCreateWindow sets up both routes and BackendDestroyWindow takes both down, so events that
 * arrive late for a destroyed window find nothing.
 */
#include "platform/src/sdl/window.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <vector>

namespace {

// Where each SDL window keeps the back end's window it stands for.
const char WINDOW_DATA[] = "backend";

// Lists the windows without duplicates; each is owned by whoever created it until
// BackendDestroyWindow deletes it.
std::vector<BackendWindow *> liveWindows;

unsigned long X11WindowOf(SDL_Window *sdlWindow)
{
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the structure, so it must be set
    // before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

Uint32 SdlFlagsOfFrame(BackendFrame frame)
{
    // Windows start hidden and appear only through BackendShowWindow. A frame that is neither
    // resizable nor absent adds no flag and gets SDL's ordinary fixed-size border.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (frame == BACKEND_FRAME_RESIZABLE)
        flags |= SDL_WINDOW_RESIZABLE;
    if (frame == BACKEND_FRAME_NONE)
        flags |= SDL_WINDOW_BORDERLESS;
    return flags;
}

}  // namespace

BackendWindow *WindowOfSdlId(Uint32 sdlWindowId)
{
    // ID 0 stands for no window, as in a key event that arrives while no window has the focus.
    SDL_Window *sdlWindow = sdlWindowId ? SDL_GetWindowFromID(sdlWindowId) : NULL;
    return sdlWindow ? static_cast<BackendWindow *>(SDL_GetWindowData(sdlWindow, WINDOW_DATA)) : NULL;
}

BackendWindow *WindowOfX11Window(unsigned long x11Window)
{
    for (BackendWindow *window : liveWindows) {
        // Windows on other windowing systems all store 0, so without the first test a search for 0
        // would return one of them.
        if (x11Window && window->x11Window == x11Window)
            return window;
    }
    return NULL;
}

void SetPixelFormatAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, PIXEL_CHANNEL_BITS);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, PIXEL_CHANNEL_BITS);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, PIXEL_CHANNEL_BITS);
    // No alpha is asked for, in line with PixelFormatMeetsRequest, which refuses requests that
    // want it.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, PIXEL_DEPTH_BITS);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, PIXEL_STENCIL_BITS);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

BackendWindow *BackendCreateWindow(const char *title, int x, int y, int clientWidth, int clientHeight,
                                   BackendFrame frame)
{
    // SDL/X11 fixes the visual when the window is made, so the GL attributes go first.
    SetPixelFormatAttributes();
    SDL_Window *sdlWindow = SDL_CreateWindow(title, x, y, clientWidth, clientHeight, SdlFlagsOfFrame(frame));
    if (!sdlWindow)
        return NULL;
    // Made only once SDL has succeeded, so a failed creation leaves nothing to undo.
    BackendWindow *window = new BackendWindow{sdlWindow, X11WindowOf(sdlWindow)};
    SDL_SetWindowData(sdlWindow, WINDOW_DATA, window);
    liveWindows.push_back(window);
    return window;
}

// The window must be a live one from BackendCreateWindow: erasing a pointer that is not in the
// list is undefined. The structure is deleted last because the SDL handle is read from it.
void BackendDestroyWindow(BackendWindow *window)
{
    // SDL forgets the keys held as its window goes, and releases them to that window, which is
    // no longer ours; the real releases still come (events.cpp).
    liveWindows.erase(std::find(liveWindows.begin(), liveWindows.end(), window));
    SDL_DestroyWindow(window->sdlWindow);
    delete window;
}

void BackendShowWindow(BackendWindow *window)
{
    SDL_ShowWindow(window->sdlWindow);
}

void BackendHideWindow(BackendWindow *window)
{
    SDL_HideWindow(window->sdlWindow);
}

int BackendWindowIsShown(BackendWindow *window)
{
    return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0;
}

int BackendWindowIsMinimized(BackendWindow *window)
{
    return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

int BackendWindowIsMaximized(BackendWindow *window)
{
    return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
}

void BackendRaiseWindow(BackendWindow *window)
{
    SDL_RaiseWindow(window->sdlWindow);
}

void BackendFocusWindow(BackendWindow *window)
{
    SDL_SetWindowInputFocus(window->sdlWindow);
}

void BackendClientSize(BackendWindow *window, int *width, int *height)
{
    // The size is in SDL's window coordinates, which are also the units of the size given at
    // creation.
    SDL_GetWindowSize(window->sdlWindow, width, height);
}
