#include "tests/xserver/x_window.h"

#include <X11/Xutil.h>

namespace {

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
    return SearchTree(display, DefaultRootWindow(display), title);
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
