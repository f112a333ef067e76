// The one place where SDL events become window messages: PeekMessageA pumps them into the queue
// before it looks there, and a test's pushed keys go through the same translation.
#include "platform/src/held_keys.h"
#include "platform/src/message_queue.h"
#include "platform/src/scancode_map.h"
#include "platform/src/test_hook.h"
#include "platform/src/video.h"
#include "platform/src/window.h"

#include <SDL.h>

#include <vector>

namespace {

// Win32's key-message lParam: repeat count in bits 0-15, then these.
const DWORD KEY_REPEAT_ONE = 1;
const int KEY_SCAN_CODE_SHIFT = 16;
const DWORD KEY_EXTENDED_BIT = DWORD(1) << 24;
const DWORD KEY_ALT_CONTEXT_BIT = DWORD(1) << 29;
const DWORD KEY_PREVIOUSLY_DOWN_BIT = DWORD(1) << 30;
const DWORD KEY_TRANSITION_BIT = DWORD(1) << 31;

// Keys a test pushed down and not yet up, by virtual-key code, for repeats and the Alt state.
bool pushedDown[256];

WORD MinimizedWord(const StandinWindow *window)
{
    return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MINIMIZED) ? 1 : 0;
}

void QueueActivation(StandinWindow *window, WORD state, WORD minimized, DWORD time)
{
    QueueInput(window, WM_ACTIVATE, MAKEWPARAM(state, minimized), 0, time);
}

void QueueCloseRequest(StandinWindow *window, const SDL_WindowEvent &event)
{
    QueueInput(window, WM_SYSCOMMAND, SC_CLOSE, 0, event.timestamp);
}

void QueueFocusGained(StandinWindow *window, const SDL_WindowEvent &event)
{
    QueueActivation(window, WA_ACTIVE, MinimizedWord(window), event.timestamp);
}

void QueueFocusLost(StandinWindow *window, const SDL_WindowEvent &event)
{
    QueueActivation(window, WA_INACTIVE, MinimizedWord(window), event.timestamp);
}

void QueueMinimized(StandinWindow *window, const SDL_WindowEvent &event)
{
    QueueActivation(window, WA_INACTIVE, 1, event.timestamp);
    QueueInput(window, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0), event.timestamp);
}

void QueueRestored(StandinWindow *window, const SDL_WindowEvent &event)
{
    QueueActivation(window, WA_ACTIVE, 0, event.timestamp);
    QueueInput(window, WM_SIZE, SIZE_RESTORED, ClientSizeParam(window), event.timestamp);
}

void QueueResized(StandinWindow *window, const SDL_WindowEvent &event)
{
    WPARAM type = (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    QueueInput(window, WM_SIZE, type, MAKELPARAM(event.data1, event.data2), event.timestamp);
}

struct WindowEventRule {
    Uint8 sdlEvent;
    void (*queue)(StandinWindow *window, const SDL_WindowEvent &event);
};

// SDL's size-changed event covers both resizes by the user and by the program.
const WindowEventRule WINDOW_EVENT_RULES[] = {
    {SDL_WINDOWEVENT_CLOSE, QueueCloseRequest},
    {SDL_WINDOWEVENT_FOCUS_GAINED, QueueFocusGained},
    {SDL_WINDOWEVENT_FOCUS_LOST, QueueFocusLost},
    {SDL_WINDOWEVENT_MINIMIZED, QueueMinimized},
    {SDL_WINDOWEVENT_RESTORED, QueueRestored},
    {SDL_WINDOWEVENT_SIZE_CHANGED, QueueResized},
};

void TranslateWindowEvent(const SDL_Event &event)
{
    StandinWindow *window = FindWindowOfSdlId(event.window.windowID);
    if (!window)
        return;
    for (const WindowEventRule &rule : WINDOW_EVENT_RULES) {
        if (rule.sdlEvent == event.window.event)
            rule.queue(window, event.window);
    }
}

void TranslateKeyEvent(const SDL_Event &event)
{
    const SDL_KeyboardEvent &key = event.key;
    StandinWindow *window = FindWindowOfSdlId(key.windowID);
    KeyCode code = KeyFromScancode(key.keysym.scancode);
    if (!window || !code.virtualKey)
        return;
    int down = key.type == SDL_KEYDOWN;
    int altHeld = (key.keysym.mod & KMOD_ALT) != 0;
    // Win32 makes system keys of F10, of Alt itself and of anything pressed with Alt.
    int system = altHeld || code.virtualKey == VK_F10 || code.virtualKey == VK_MENU;
    UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    DWORD lParam = KEY_REPEAT_ONE | (code.scanCode << KEY_SCAN_CODE_SHIFT);
    if (code.extended)
        lParam |= KEY_EXTENDED_BIT;
    if (altHeld)
        lParam |= KEY_ALT_CONTEXT_BIT;
    if (!down || key.repeat)
        lParam |= KEY_PREVIOUSLY_DOWN_BIT;
    if (!down)
        lParam |= KEY_TRANSITION_BIT;
    QueueInput(window, message, code.virtualKey, static_cast<LPARAM>(lParam), key.timestamp);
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
// key-up at either time.
void DropReleasesAroundFocusChanges(const std::vector<SDL_Event> &events, std::vector<bool> &dropped)
{
    std::vector<SDL_Scancode> held;
    for (size_t i = 0; i < events.size(); ++i) {
        if (IsFocusEvent(events[i], SDL_WINDOWEVENT_FOCUS_LOST)) {
            for (size_t j = i; j > 0 && IsReleaseIn(events[j - 1], events[i]); --j) {
                dropped[j - 1] = true;
                held.push_back(events[j - 1].key.keysym.scancode);
            }
        }
        if (IsFocusEvent(events[i], SDL_WINDOWEVENT_FOCUS_GAINED)) {
            for (size_t j = i + 1; j < events.size() && IsReleaseIn(events[j], events[i]); ++j)
                dropped[j] = true;
        }
    }
    KeepKeysPressed(held);
}

void PumpSdlEvents()
{
    // Only the window calls start SDL; the queue must work without it.
    if (!VideoIsUp())
        return;
    // Taken all at once, so that SDL's releases and the focus event they belong to come together.
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        events.push_back(event);
    std::vector<bool> dropped(events.size(), false);
    DropReleasesAroundFocusChanges(events, dropped);
    for (size_t i = 0; i < events.size(); ++i) {
        for (const EventRule &rule : EVENT_RULES) {
            if (!dropped[i] && rule.sdlEvent == events[i].type)
                rule.translate(events[i]);
        }
    }
}

}  // namespace

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND, UINT, UINT, UINT)
{
    if (!lpMsg)
        return FALSE;
    PumpSdlEvents();
    if (TakeMessage(lpMsg))
        return TRUE;
    RunIdleHook();
    return FALSE;
}

void StandinPushKey(UINT virtualKey, int down)
{
    StandinWindow *window = FindLiveWindow(FocusWindow());
    int scancode = ScancodeFromVirtualKey(virtualKey);
    if (!VideoIsUp() || !window || !scancode)
        return;
    SDL_Event event = {};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = SDL_GetWindowID(window->sdlWindow);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = down && pushedDown[virtualKey];
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    pushedDown[virtualKey] = down;
    event.key.keysym.mod = SDL_GetModState() | (pushedDown[VK_MENU] ? KMOD_LALT : 0);
    SDL_PushEvent(&event);
}
