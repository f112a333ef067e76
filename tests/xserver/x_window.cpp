#include "tests/xserver/x_window.h"

#include <X11/Xutil.h>

namespace {

// The connection searching now, and the error handler it displaced. SDL's connection is another
// client: a window it destroys can vanish between two requests of the search, and the BadWindow
// that follows only says that the window is gone.
Display *searching = nullptr;
XErrorHandler displaced = nullptr;

int IgnoreVanishedWindow(Display *display, XErrorEvent *error)
{
    if (display == searching && error->error_code == BadWindow)
        return 0;
    return displaced(display, error);
}

Window SearchTree(Display *display, Window parent, const std::string &title)
{
    Window root;
    Window parentOfParent;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count))
        return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        if (XWindowTitle(display, children[i]) == title)
            found = children[i];
        else
            found = SearchTree(display, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

}  // namespace

Window FindXWindow(Display *display, const std::string &title)
{
    searching = display;
    displaced = XSetErrorHandler(IgnoreVanishedWindow);
    Window found = SearchTree(display, DefaultRootWindow(display), title);
    // The errors of the search's requests arrive before the handler goes back.
    XSync(display, False);
    XSetErrorHandler(displaced);
    searching = nullptr;
    return found;
}

std::string XWindowTitle(Display *display, Window window)
{
    XTextProperty name;
    if (!XGetWMName(display, window, &name))
        return "";
    std::string title(reinterpret_cast<const char *>(name.value), name.nitems);
    XFree(name.value);
    return title;
}
