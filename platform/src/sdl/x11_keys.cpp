/*
 * Recovers key releases that SDL does not report, using the raw X11 events it passes along.
 * RawKeyOf copies what is needed out of each event as it is polled, because SDL does not keep the
 * X11 data for long. DeliverWhatSdlLeavesOut then goes through the batch in order, learning from
 * presses which SDL scancode belongs to an X11 key code and using that for later releases. A key
 * whose press was never matched has no scancode and gets no release.
 */
#include "platform/src/sdl/x11_keys.h"

#include "platform/src/sdl/key_table.h"
#include "platform/src/sdl/window.h"

#include <SDL_syswm.h>

#include <string.h>

namespace {

// X11 key codes run from 8 to 255.
const unsigned X11_KEY_CODES = 256;

// The SDL scancode of each X11 key code pressed so far; 0: none seen.
int scancodeOfX11Key[X11_KEY_CODES];

// An index past the end counts as no match, so callers can ask about the next event without
// checking for the last one.
bool IsOfType(const std::vector<SDL_Event> &events, size_t i, Uint32 type)
{
    return i < events.size() && events[i].type == type;
}

BackendKey ReleaseOf(unsigned keyCode)
{
    Win32Key key = KeyFromScancode(scancodeOfX11Key[keyCode]);
    // The Alt state and the time are read as the release is built, not taken from the raw event.
    BackendKey release = {key.virtualKey, key.scanCode, key.extended, 0, (SDL_GetModState() & KMOD_ALT) != 0,
                          SDL_GetTicks()};
    return release;
}

// A raw release that no release of SDL's follows, and that is not the first half of an
// auto-repeat (a press of the same key right after).
void DeliverDroppedRelease(const std::vector<SDL_Event> &events, const std::vector<RawKey> &raws, size_t i)
{
    const RawKey &raw = raws[i];
    // SDL reports this release itself, and delivering it here too would send a second key-up.
    if (IsOfType(events, i + 1, SDL_KEYUP))
        return;
    if (i + 1 < raws.size() && raws[i + 1].kind == KeyPress && raws[i + 1].keyCode == raw.keyCode)
        return;
    BackendWindow *window = WindowOfX11Window(raw.x11Window);
    BackendKey release = ReleaseOf(raw.keyCode);
    if (window && release.virtualKey)
        DeliverKey(window, release);
}

// A keymap lists every key that is down at that moment. Keys missing from it are marked as up
// without a message, so their next press does not count as a repeat.
void DeliverUnseenReleases(const RawKey &raw)
{
    for (unsigned keyCode = 0; keyCode < X11_KEY_CODES; ++keyCode) {
        BackendKey release = ReleaseOf(keyCode);
        // One bit per key code, lowest bit first: key code 38 is bit 6 of byte 4.
        bool down = (raw.keysDown[keyCode / 8] >> (keyCode % 8)) & 1;
        if (!down && release.virtualKey)
            DeliverUnseenRelease(release);
    }
}

}  // namespace

RawKey RawKeyOf(const SDL_Event &event)
{
    // Kind 0 marks an event with nothing to recover; it matches no X11 event type tested later.
    RawKey raw = {0, 0, 0, {}};
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return raw;
    const XEvent &x11Event = event.syswm.msg->msg.x11.event;
    // The bound on the key code is what lets later code index scancodeOfX11Key without a check.
    if ((x11Event.type == KeyPress || x11Event.type == KeyRelease) && x11Event.xkey.keycode < X11_KEY_CODES) {
        raw.kind = x11Event.type;
        raw.keyCode = x11Event.xkey.keycode;
        raw.x11Window = x11Event.xkey.window;
    }
    if (x11Event.type == KeymapNotify) {
        static_assert(sizeof raw.keysDown == sizeof x11Event.xkeymap.key_vector, "a bit for every key code");
        raw.kind = KeymapNotify;
        memcpy(raw.keysDown, x11Event.xkeymap.key_vector, sizeof raw.keysDown);
    }
    return raw;
}

void DeliverWhatSdlLeavesOut(const std::vector<SDL_Event> &events, const std::vector<RawKey> &raws, size_t i)
{
    const RawKey &raw = raws[i];
    // SDL's own key-down directly after the raw press tells which scancode the key code has. If
    // another event stands between them, nothing is learned and an earlier entry stays.
    if (raw.kind == KeyPress && IsOfType(events, i + 1, SDL_KEYDOWN))
        scancodeOfX11Key[raw.keyCode] = events[i + 1].key.keysym.scancode;
    if (raw.kind == KeyRelease)
        DeliverDroppedRelease(events, raws, i);
    if (raw.kind == KeymapNotify)
        DeliverUnseenReleases(raw);
}
