#include "platform/src/backend.h"
#include "platform/src/sdl/wayland_seat.h"

#include <SDL.h>

namespace {

int AlwaysWorthTrying()
{
    return 1;
}

struct VideoDriver {
    const char *name;
    // Whether SDL may try the driver here at all.
    int (*worthTrying)();
};

// Real windowing systems only: SDL would otherwise fall back silently to its offscreen or dummy
// drivers, and the user would see nothing.
const VideoDriver VIDEO_DRIVERS[] = {
    {"x11", AlwaysWorthTrying},
    {"wayland", WaylandSeatOffered},
};

}  // namespace

int BackendStart()
{
    if (BackendIsUp())
        return 1;
    // Ctrl+C and kill keep their default effect instead of turning into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // On Wayland, SDL's client-side frame (libdecor) outlives a destroyed window in SDL 2.26, and a
    // keyboard leave for the old surface then lands in freed memory: F1 crashed. Without libdecor
    // the compositor decorates the window where it offers that, and elsewhere it has no title bar.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0", SDL_HINT_OVERRIDE);
    for (const VideoDriver &driver : VIDEO_DRIVERS) {
        if (!driver.worthTrying())
            continue;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.name, SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            // X11's events raw as well, for the key releases SDL drops (events.cpp).
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
            return 1;
        }
    }
    return 0;
}

int BackendIsUp()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

DWORD BackendTicks()
{
    return SDL_GetTicks();
}
