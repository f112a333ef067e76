// What SDL leaves out of the keyboard on X11, recovered from X11's own events, which SDL hands on
// raw (SDL_SYSWMEVENT), each just before what it makes of it.
//
// SDL forgets the keys held as a window goes (F1 does that with keys held) and as the focus
// leaves, and then drops their real releases, which Win32 delivers to the window that has the
// focus then. And a key let go while the focus was elsewhere stays down in Win32's sight no
// longer, though no key-up comes for it.
#pragma once

#include <SDL.h>

#include <vector>

// The raw event's key data; kind 0 for anything else.
struct RawKey {
    int kind;
    unsigned keyCode;
    unsigned long x11Window;
    // For the keyboard's state as the focus comes (KeymapNotify): a bit for each key code down.
    unsigned char keysDown[32];
};

// Taken as the event is polled: SDL keeps the raw message only until the next poll.
RawKey RawKeyOf(const SDL_Event &event);

// Called for each event in order with the raw keys of all of them: learns the key behind each
// X key code from a raw press and SDL's press after it, and delivers a raw release that SDL drops
// and, as the focus comes, the releases of keys let go of meanwhile.
void DeliverWhatSdlLeavesOut(const std::vector<SDL_Event> &events, const std::vector<RawKey> &raws, size_t i);
