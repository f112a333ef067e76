// What the X server says of a window, found by its title. Kept apart from the tests because
// Xlib's macros clash with GoogleTest's names.
#pragma once

#include <string>

struct XWindowState {
    bool found;
    int width;
    int height;
    bool viewable;
};

XWindowState FindXWindow(const std::string &title);
