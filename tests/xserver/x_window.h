// Windows of the X server found as the tests see them: by their title.
#pragma once

#include <X11/Xlib.h>

#include <string>

// The first X window, depth first from the root, whose name is `title` (scripts/find-window.sh);
// None if there is none. Windows that other clients destroy during the search are passed over.
Window FindXWindow(Display *display, const std::string &title);

// WM_NAME of an X window; "" if it has none.
std::string XWindowTitle(Display *display, Window window);
