// The one place where SDL's events become the stand-in's: BackendPumpEvents translates them and
// delivers them.
//
// SDL forgets the keys held as a window goes (F1 does that with keys held), and on X11 then drops
// their real releases, though Win32 delivers them to the window that has the focus then. X11's
// raw events come as well, each just before what SDL makes of it: a raw press followed by SDL's
// tells the key behind an X key code, and a raw release that SDL drops is delivered from there.
#include "platform/src/sdl/key_table.h"
#include "platform/src/sdl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

namespace {

// X11 key codes run from 8 to 255.
const unsigned X11_KEY_CODES = 256;

// The SDL scancode of each X11 key code pressed so far; 0: none seen.
int scancodeOfX11Key[X11_KEY_CODES];

// An X11 key event as it came raw; type 0 for any other event.
struct RawKey {
    int type;
    unsigned keyCode;
    unsigned long x11Window;
};

// Taken as the event is polled: SDL keeps the raw message only until the next poll.
RawKey RawKeyOf(const SDL_Event &event)
{
    RawKey raw = {0, 0, 0};
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return raw;
    const XEvent &x11Event = event.syswm.msg->msg.x11.event;
    if ((x11Event.type == KeyPress || x11Event.type == KeyRelease) && x11Event.xkey.keycode < X11_KEY_CODES)
        raw = RawKey{x11Event.type, x11Event.xkey.keycode, x11Event.xkey.window};
    return raw;
}

bool IsOfType(const std::vector<SDL_Event> &events, size_t i, Uint32 type)
{
    return i < events.size() && events[i].type == type;
}

// Learns keys from raw presses, and delivers the raw releases SDL has dropped: those that no
// release of SDL's follows, and that are not the first half of an auto-repeat (a press of the
// same key right after).
void DeliverDroppedRelease(const std::vector<SDL_Event> &events, const std::vector<RawKey> &raws, size_t i)
{
    const RawKey &raw = raws[i];
    if (raw.type == KeyPress && IsOfType(events, i + 1, SDL_KEYDOWN))
        scancodeOfX11Key[raw.keyCode] = events[i + 1].key.keysym.scancode;
    if (raw.type != KeyRelease || IsOfType(events, i + 1, SDL_KEYUP))
        return;
    if (i + 1 < raws.size() && raws[i + 1].type == KeyPress && raws[i + 1].keyCode == raw.keyCode)
        return;
    BackendWindow *window = WindowOfX11Window(raw.x11Window);
    Win32Key code = KeyFromScancode(scancodeOfX11Key[raw.keyCode]);
    if (!window || !code.virtualKey)
        return;
    BackendKey release = {code.virtualKey, code.scanCode, code.extended, 0, (SDL_GetModState() & KMOD_ALT) != 0,
                          SDL_GetTicks()};
    DeliverKey(window, release);
}

struct WindowEventRule {
    Uint8 sdlEvent;
    BackendWindowEvent event;
};

const WindowEventRule WINDOW_EVENT_RULES[] = {
    {SDL_WINDOWEVENT_CLOSE, BACKEND_CLOSE_REQUESTED},
    {SDL_WINDOWEVENT_FOCUS_GAINED, BACKEND_FOCUS_GAINED},
    {SDL_WINDOWEVENT_FOCUS_LOST, BACKEND_FOCUS_LOST},
    {SDL_WINDOWEVENT_MINIMIZED, BACKEND_MINIMIZED},
    {SDL_WINDOWEVENT_RESTORED, BACKEND_RESTORED},
};

void TranslateWindowEvent(const SDL_Event &event)
{
    BackendWindow *window = WindowOfSdlId(event.window.windowID);
    if (!window)
        return;
    // SDL's size-changed event covers both resizes by the user and by the program.
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        DeliverResize(window, event.window.data1, event.window.data2, event.window.timestamp);
    for (const WindowEventRule &rule : WINDOW_EVENT_RULES) {
        if (rule.sdlEvent == event.window.event)
            DeliverWindowEvent(window, rule.event, event.window.timestamp);
    }
}

void TranslateKeyEvent(const SDL_Event &event)
{
    const SDL_KeyboardEvent &key = event.key;
    BackendWindow *window = WindowOfSdlId(key.windowID);
    Win32Key code = KeyFromScancode(key.keysym.scancode);
    if (!window || !code.virtualKey)
        return;
    BackendKey delivered = {code.virtualKey, code.scanCode, code.extended, key.type == SDL_KEYDOWN,
                            (key.keysym.mod & KMOD_ALT) != 0, key.timestamp};
    DeliverKey(window, delivered);
}

struct EventRule {
    Uint32 sdlEvent;
    void (*translate)(const SDL_Event &event);
};

// Every SDL event not listed (mouse, text input, quit, ...) is dropped.
const EventRule EVENT_RULES[] = {
    {SDL_KEYDOWN, TranslateKeyEvent},
    {SDL_KEYUP, TranslateKeyEvent},
    {SDL_WINDOWEVENT, TranslateWindowEvent},
};

bool IsFocusEvent(const SDL_Event &event, Uint8 which)
{
    return event.type == SDL_WINDOWEVENT && event.window.event == which;
}

bool IsReleaseIn(const SDL_Event &event, const SDL_Event &focusEvent)
{
    return event.type == SDL_KEYUP && event.key.windowID == focusEvent.window.windowID;
}

// As the focus leaves, SDL releases every key it holds, just before the focus event; as the
// focus comes back, it releases, just after it, the keys let go of meanwhile. Win32 sends no
// key-up at either time. The keys' real releases still come later, wherever the focus is then.
void DropReleasesAroundFocusChanges(const std::vector<SDL_Event> &events, std::vector<bool> &dropped)
{
    for (size_t i = 0; i < events.size(); ++i) {
        if (IsFocusEvent(events[i], SDL_WINDOWEVENT_FOCUS_LOST)) {
            for (size_t j = i; j > 0 && IsReleaseIn(events[j - 1], events[i]); --j)
                dropped[j - 1] = true;
        }
        if (IsFocusEvent(events[i], SDL_WINDOWEVENT_FOCUS_GAINED)) {
            for (size_t j = i + 1; j < events.size() && IsReleaseIn(events[j], events[i]); ++j)
                dropped[j] = true;
        }
    }
}

}  // namespace

void BackendPumpEvents()
{
    // Taken all at once, so that SDL's releases and the focus event they belong to come together.
    std::vector<SDL_Event> events;
    std::vector<RawKey> raws;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        events.push_back(event);
        raws.push_back(RawKeyOf(event));
    }
    std::vector<bool> dropped(events.size(), false);
    DropReleasesAroundFocusChanges(events, dropped);
    for (size_t i = 0; i < events.size(); ++i) {
        DeliverDroppedRelease(events, raws, i);
        for (const EventRule &rule : EVENT_RULES) {
            if (!dropped[i] && rule.sdlEvent == events[i].type)
                rule.translate(events[i]);
        }
    }
}
