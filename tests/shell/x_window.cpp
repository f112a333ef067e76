#include "tests/shell/x_window.h"

#include "tests/xserver/x_window.h"

XWindowState FindXWindow(const std::string &title)
{
    XWindowState state = {false, 0, 0, false};
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return state;
    Window window = FindXWindow(display, title);
    XWindowAttributes attributes;
    if (window && XGetWindowAttributes(display, window, &attributes)) {
        state.found = true;
        state.width = attributes.width;
        state.height = attributes.height;
        state.viewable = attributes.map_state == IsViewable;
    }
    XCloseDisplay(display);
    return state;
}
