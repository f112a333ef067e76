// The canvas behind each of the back end's windows, and what the page's events need of them.
#pragma once

#include "platform/src/backend.h"

struct BackendWindow {
    // The canvas's element id is velta-window-<number>; the selector finds it.
    int number;
    char selector[32];
    int shown;
    // The browser took the window's WebGL context.
    int contextLost;
    // The drawing buffer has a size the program has not been told of yet.
    int resized;
};

// The window keys and focus go to: the one last given the focus, else the last shown, while it
// lives; NULL when no window stands.
BackendWindow *KeyWindow();

// Every live window, for events that concern them all (the tab hidden or shown again).
int LiveWindowCount();
BackendWindow *LiveWindow(int index);

// The live window with this number, or NULL.
BackendWindow *LiveWindowNumbered(int number);

// 1 while the page is hidden (another tab in front, the browser minimised).
int PageIsHidden();

// 1 once the size or the pixel density a canvas is shown at may have changed since the last call.
int TakeLayoutChange();

// Gives the window's drawing buffer the size its canvas is shown at, in device pixels; 1 when
// that changed the buffer. A canvas not shown keeps its buffer.
int FitCanvas(BackendWindow *window);
