#include "tests/shell/x_window.h"

#include <X11/Xlib.h>

namespace {

Window FindTitled(Display *display, Window parent, const std::string &title)
{
    Window root, up, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char *name = nullptr;
        if (XFetchName(display, children[i], &name) && name && title == name)
            found = children[i];
        XFree(name);
        if (!found)
            found = FindTitled(display, children[i], title);
    }
    XFree(children);
    return found;
}

}  // namespace

XWindowState FindXWindow(const std::string &title)
{
    XWindowState state = {false, 0, 0, false};
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return state;
    Window window = FindTitled(display, DefaultRootWindow(display), title);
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
