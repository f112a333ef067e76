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
