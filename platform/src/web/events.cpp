// The one place where the page's events become the stand-in's. Handlers only keep what came and
// wake a waiting loop; BackendPumpEvents delivers it, in the order it came.
//
// Two things have no Win32 event of their own, and are answered with what the program knows:
//   - A lost WebGL context: F1 is pressed for the program, which re-creates its window and
//     context (keeping the cube's angles and speeds, and loading its texture again), and is let go
//     once that window has gone.
//   - The page's request to end the program (a new picture was given): a close request to the
//     window, as a window manager's close button sends.
#include "platform/src/web/events.h"

#include "platform/src/web/key_table.h"
#include "platform/src/web/pacing.h"
#include "platform/src/web/window.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <vector>

namespace {

enum PageEventKind {
    PAGE_KEY,
    PAGE_FOCUS_GAINED,
    PAGE_FOCUS_LOST,
    PAGE_HIDDEN,
    PAGE_SHOWN,
};

struct PageEvent {
    PageEventKind kind;
    BackendKey key;
    DWORD time;
};

const BackendKey F1_KEY = {VK_F1, 0x3B, 0, 1, 0, 0};

std::vector<PageEvent> pendingEvents;
int swappedSincePump = 1;
// The number of the window F1 was pressed for after its context was lost, until F1 is let go; 0
// while none. A number, as the window's memory may serve the next window.
int pressedF1For = 0;

DWORD EventTime()
{
    return BackendTicks();
}

void Keep(PageEventKind kind, const BackendKey &key)
{
    pendingEvents.push_back({kind, key, EventTime()});
    WakeWaitingLoop();
}

// The keys the table knows are the program's, as a window's are, unless Ctrl or Meta is held
// or the browser keeps the key for itself.
EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent *event, void *)
{
    KeyCode code = KeyFromCode(event->code, sizeof event->code);
    if (!code.virtualKey)
        return EM_FALSE;
    BackendKey key = {code.virtualKey,
                      code.scanCode,
                      code.extended,
                      eventType == EMSCRIPTEN_EVENT_KEYDOWN,
                      event->altKey != 0,
                      EventTime()};
    Keep(PAGE_KEY, key);
    return !code.browserKeeps && !event->ctrlKey && !event->metaKey;
}

EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent *, void *)
{
    Keep(eventType == EMSCRIPTEN_EVENT_FOCUS ? PAGE_FOCUS_GAINED : PAGE_FOCUS_LOST, BackendKey());
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent *event, void *)
{
    Keep(event->hidden ? PAGE_HIDDEN : PAGE_SHOWN, BackendKey());
    return EM_FALSE;
}

EM_JS(void, AcceptCloseRequests, (), {
    Module["requestClose"] = function() {
        Module["closeRequested"] = true;
        if (Module["wakeWaitingLoop"])
            Module["wakeWaitingLoop"]();
    };
});

EM_JS(int, TakeCloseRequest, (), {
    var requested = Module["closeRequested"] ? 1 : 0;
    Module["closeRequested"] = false;
    return requested;
});

void DeliverToEveryShownWindow(BackendWindowEvent event, DWORD time)
{
    for (int index = 0; index < LiveWindowCount(); ++index) {
        BackendWindow *window = LiveWindow(index);
        if (window->shown)
            DeliverWindowEvent(window, event, time);
    }
}

void DeliverPageEvent(const PageEvent &event)
{
    BackendWindow *window = KeyWindow();
    switch (event.kind) {
    case PAGE_KEY:
        if (window)
            DeliverKey(window, event.key);
        break;
    case PAGE_FOCUS_GAINED:
        if (window)
            DeliverWindowEvent(window, BACKEND_FOCUS_GAINED, event.time);
        break;
    case PAGE_FOCUS_LOST:
        if (window)
            DeliverWindowEvent(window, BACKEND_FOCUS_LOST, event.time);
        break;
    case PAGE_HIDDEN:
        DeliverToEveryShownWindow(BACKEND_MINIMIZED, event.time);
        break;
    case PAGE_SHOWN:
        DeliverToEveryShownWindow(BACKEND_RESTORED, event.time);
        break;
    }
}

// Returns 1 when it delivered something.
int DeliverResizes()
{
    int layoutChanged = TakeLayoutChange();
    int delivered = 0;
    for (int index = 0; index < LiveWindowCount(); ++index) {
        BackendWindow *window = LiveWindow(index);
        if (layoutChanged && FitCanvas(window))
            window->resized = 1;
        if (window->resized) {
            int width = 0;
            int height = 0;
            BackendClientSize(window, &width, &height);
            DeliverResize(window, width, height, EventTime());
            window->resized = 0;
            delivered = 1;
        }
    }
    return delivered;
}

// Returns 1 when it delivered something.
int AnswerLostContexts()
{
    int delivered = 0;
    if (pressedF1For && !LiveWindowNumbered(pressedF1For) && KeyWindow()) {
        BackendKey release = F1_KEY;
        release.down = 0;
        release.time = EventTime();
        DeliverKey(KeyWindow(), release);
        pressedF1For = 0;
        delivered = 1;
    }
    for (int index = 0; index < LiveWindowCount() && !pressedF1For; ++index) {
        BackendWindow *window = LiveWindow(index);
        if (window->contextLost) {
            BackendKey press = F1_KEY;
            press.time = EventTime();
            DeliverKey(window, press);
            pressedF1For = window->number;
            delivered = 1;
        }
    }
    return delivered;
}

// Returns 1 when it delivered something.
int DeliverWaiting()
{
    std::vector<PageEvent> events;
    events.swap(pendingEvents);
    for (const PageEvent &event : events)
        DeliverPageEvent(event);
    int delivered = !events.empty() | DeliverResizes() | AnswerLostContexts();
    if (TakeCloseRequest() && KeyWindow()) {
        DeliverWindowEvent(KeyWindow(), BACKEND_CLOSE_REQUESTED, EventTime());
        delivered = 1;
    }
    return delivered;
}

}  // namespace

void ListenToPage()
{
    const char *page = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(page, NULL, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(page, NULL, EM_FALSE, OnKey);
    emscripten_set_focus_callback(page, NULL, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(page, NULL, EM_FALSE, OnFocus);
    emscripten_set_visibilitychange_callback(NULL, EM_FALSE, OnVisibility);
    AcceptCloseRequests();
}

void StopListeningToPage()
{
    emscripten_html5_remove_all_event_listeners();
}

void NoteContextLost(BackendWindow *window)
{
    window->contextLost = 1;
    WakeWaitingLoop();
}

void NoteSwap()
{
    swappedSincePump = 1;
}

void BackendPumpEvents()
{
    // A loop that neither draws nor gets events (minimised) still gives the browser its turns.
    // What woke it is delivered before the program hears that nothing waits: a page hidden
    // meanwhile must not find it drawing once more, as if still shown.
    if (!DeliverWaiting() && !swappedSincePump) {
        WaitForEvents();
        DeliverWaiting();
    }
    swappedSincePump = 0;
}
