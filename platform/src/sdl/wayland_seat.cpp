#include "platform/src/sdl/wayland_seat.h"

#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

namespace {

void NoteGlobal(void *data, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (strcmp(interface, wl_seat_interface.name) == 0)
        *static_cast<int *>(data) = 1;
}

void IgnoreGlobalRemoved(void *, wl_registry *, uint32_t)
{
}

const wl_registry_listener REGISTRY_LISTENER = {NoteGlobal, IgnoreGlobalRemoved};

// A socket name that is not a path lies in the runtime folder; without one libwayland can find no
// compositor and says so.
int CompositorCanBeLookedFor()
{
    const char *name = getenv("WAYLAND_DISPLAY");
    const char *runtimeDir = getenv("XDG_RUNTIME_DIR");
    return (name && name[0] == '/') || (runtimeDir && runtimeDir[0]);
}

}  // namespace

int WaylandSeatOffered()
{
    // A socket handed over by whoever started the program can be taken once only: it is SDL's.
    if (getenv("WAYLAND_SOCKET"))
        return 1;
    if (!CompositorCanBeLookedFor())
        return 0;
    wl_display *display = wl_display_connect(NULL);
    if (!display)
        return 0;
    int seat = 0;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &seat);
    // Every global comes before the reply to the round trip.
    int answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && seat;
}
