#include "tests/xserver/x_window.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

// The tests find windows with the one finder of the project, the script the stories and the demo
// use too; it speaks to the server as a client of its own, as a window manager would.
Window FindXWindow(Display *display, const std::string &title)
{
    const std::string command = std::string("DISPLAY='") + DisplayString(display) + "' '" FIND_WINDOW "' '" +
                                title + "'";
    std::FILE *found = popen(command.c_str(), "r");
    if (found == nullptr)
        return None;
    char line[64] = "";
    const bool read = std::fgets(line, sizeof line, found) != nullptr;
    pclose(found);
    return read ? static_cast<Window>(std::strtoul(line, nullptr, 16)) : None;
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
