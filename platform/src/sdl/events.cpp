// The one place where SDL's events become the stand-in's: BackendPumpEvents translates them and
// delivers them, with what SDL leaves out recovered from X11's raw events (x11_keys.h).
#include "platform/src/sdl/key_table.h"
#include "platform/src/sdl/window.h"
#include "platform/src/sdl/x11_keys.h"

#include <SDL.h>

#include <vector>

namespace {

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

// Drops event j if it is one of SDL's releases for the focus event's window; whether the run of
// them goes on past it. Raw events among them are passed over.
bool DropIfRelease(const std::vector<SDL_Event> &events, size_t j, size_t focus, std::vector<bool> &dropped)
{
    bool release = IsReleaseIn(events[j], events[focus]);
    if (release)
        dropped[j] = true;
    return release || events[j].type == SDL_SYSWMEVENT;
}

// As the focus leaves, SDL releases every key it holds, just before the focus event; as the
// focus comes back, it releases, just after it, the keys let go of meanwhile. Win32 sends no
// key-up at either time. The keys' real releases still come later, wherever the focus is then.
void DropReleasesAroundFocusChanges(const std::vector<SDL_Event> &events, std::vector<bool> &dropped)
{
    for (size_t i = 0; i < events.size(); ++i) {
        if (IsFocusEvent(events[i], SDL_WINDOWEVENT_FOCUS_LOST)) {
            size_t before = i;
            while (before > 0 && DropIfRelease(events, before - 1, i, dropped))
                --before;
        }
        if (IsFocusEvent(events[i], SDL_WINDOWEVENT_FOCUS_GAINED)) {
            size_t after = i + 1;
            while (after < events.size() && DropIfRelease(events, after, i, dropped))
                ++after;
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
        DeliverWhatSdlLeavesOut(events, raws, i);
        for (const EventRule &rule : EVENT_RULES) {
            if (!dropped[i] && rule.sdlEvent == events[i].type)
                rule.translate(events[i]);
        }
    }
}
