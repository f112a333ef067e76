// Each window is a canvas of its own, made in the element the page names (Module.windowParent,
// else the body) and removed with it, so that each context starts on a fresh canvas as a new
// window's would.
//
// The page's layout, not the program, decides the size a canvas is shown at: its style must not
// depend on the drawing buffer's size. The buffer follows the size shown, in device pixels, and
// the program learns of each change as a window learns of its new client size.
#include "platform/src/web/window.h"

#include <emscripten.h>

#include <stdio.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<BackendWindow *> liveWindows;
BackendWindow *focusWindow = NULL;
BackendWindow *lastShownWindow = NULL;

// Numbered across every program the page starts, so that no two canvases share an id. Returns the
// number.
EM_JS(int, AddCanvas, (const char *title, int width, int height), {
    var parent = Module["windowParent"] || document.body;
    var number = Number(parent.dataset.windowsMade || 0) + 1;
    parent.dataset.windowsMade = number;
    var canvas = document.createElement("canvas");
    canvas.id = "velta-window-" + number;
    canvas.width = width;
    canvas.height = height;
    canvas.tabIndex = 0;
    canvas.style.display = "none";
    parent.appendChild(canvas);
    document.title = UTF8ToString(title);
    // Heard while the program waits for the browser, which it cannot be called back in: a flag
    // that the next pump takes. The device pixels also change with the pixel density alone.
    if (!Module["layoutWatcher"]) {
        Module["layoutWatcher"] = new ResizeObserver(function() {
            Module["layoutChanged"] = true;
            if (Module["wakeWaitingLoop"])
                Module["wakeWaitingLoop"]();
        });
    }
    try {
        Module["layoutWatcher"].observe(canvas, {box: "device-pixel-content-box"});
    } catch (error) {
        Module["layoutWatcher"].observe(canvas);
    }
    return number;
});

EM_JS(void, RemoveCanvas, (int number), {
    var canvas = document.getElementById("velta-window-" + number);
    if (!canvas)
        return;
    Module["layoutWatcher"].unobserve(canvas);
    canvas.remove();
});

EM_JS(int, TakeLayoutChangeFlag, (), {
    var changed = Module["layoutChanged"] ? 1 : 0;
    Module["layoutChanged"] = false;
    return changed;
});

// The size shown times the pixel density, rounded, as a sharp picture needs.
EM_JS(int, FitCanvasBuffer, (int number), {
    var canvas = document.getElementById("velta-window-" + number);
    var box = canvas.getBoundingClientRect();
    if (!box.width || !box.height)
        return 0;
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(box.width * ratio));
    var height = Math.max(1, Math.round(box.height * ratio));
    if (width === canvas.width && height === canvas.height)
        return 0;
    canvas.width = width;
    canvas.height = height;
    return 1;
});

EM_JS(void, SetCanvasShown, (int number, int shown), {
    document.getElementById("velta-window-" + number).style.display = shown ? "block" : "none";
});

EM_JS(void, FocusCanvas, (int number), {
    document.getElementById("velta-window-" + number).focus();
});

EM_JS(int, CanvasWidth, (int number), {
    return document.getElementById("velta-window-" + number).width;
});

EM_JS(int, CanvasHeight, (int number), {
    return document.getElementById("velta-window-" + number).height;
});

EM_JS(int, DocumentIsHidden, (), {
    return document.hidden ? 1 : 0;
});

}  // namespace

BackendWindow *KeyWindow()
{
    if (focusWindow)
        return focusWindow;
    return lastShownWindow;
}

int LiveWindowCount()
{
    return static_cast<int>(liveWindows.size());
}

BackendWindow *LiveWindow(int index)
{
    return liveWindows[static_cast<size_t>(index)];
}

BackendWindow *LiveWindowNumbered(int number)
{
    for (BackendWindow *window : liveWindows) {
        if (window->number == number)
            return window;
    }
    return NULL;
}

int PageIsHidden()
{
    return DocumentIsHidden();
}

int TakeLayoutChange()
{
    return TakeLayoutChangeFlag();
}

int FitCanvas(BackendWindow *window)
{
    return window->shown && FitCanvasBuffer(window->number);
}

// The page has no frame to draw and places the canvas itself: frame and position mean nothing.
BackendWindow *BackendCreateWindow(const char *title, int, int, int clientWidth, int clientHeight, BackendFrame)
{
    BackendWindow *window = new BackendWindow{AddCanvas(title, clientWidth, clientHeight), "", 0, 0, 0};
    snprintf(window->selector, sizeof window->selector, "#velta-window-%d", window->number);
    liveWindows.push_back(window);
    return window;
}

// Keys held as the canvas goes stay held without help: the page, not the canvas, hears them.
void BackendDestroyWindow(BackendWindow *window)
{
    RemoveCanvas(window->number);
    liveWindows.erase(std::remove(liveWindows.begin(), liveWindows.end(), window), liveWindows.end());
    if (focusWindow == window)
        focusWindow = NULL;
    if (lastShownWindow == window)
        lastShownWindow = NULL;
    delete window;
}

// The program sized the window as it asked for it; the size the page shows it at comes after.
void BackendShowWindow(BackendWindow *window)
{
    SetCanvasShown(window->number, 1);
    window->shown = 1;
    lastShownWindow = window;
    if (FitCanvas(window))
        window->resized = 1;
}

void BackendHideWindow(BackendWindow *window)
{
    SetCanvasShown(window->number, 0);
    window->shown = 0;
}

int BackendWindowIsShown(BackendWindow *window)
{
    return window->shown;
}

int BackendWindowIsMinimized(BackendWindow *window)
{
    return window->shown && PageIsHidden();
}

int BackendWindowIsMaximized(BackendWindow *)
{
    return 0;
}

void BackendRaiseWindow(BackendWindow *)
{
}

void BackendFocusWindow(BackendWindow *window)
{
    FocusCanvas(window->number);
    focusWindow = window;
}

void BackendClientSize(BackendWindow *window, int *width, int *height)
{
    *width = CanvasWidth(window->number);
    *height = CanvasHeight(window->number);
}
