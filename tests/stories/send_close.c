/* Asks for a window to be closed. By default it sends the window a WM_PROTOCOLS client message
   carrying WM_DELETE_WINDOW, as a window manager does when the user clicks the close button.
   With --manager it asks the window manager instead, with the _NET_CLOSE_WINDOW message a
   taskbar or pager sends; the manager then sends the window WM_DELETE_WINDOW itself. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    int manager = argc == 3 && strcmp(argv[1], "--manager") == 0;
    if (argc != 2 && !manager) {
        fprintf(stderr, "usage: %s [--manager] WINDOW-ID\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "cannot open display\n");
        return 1;
    }
    Window window = (Window)strtoul(argv[argc - 1], NULL, 0);
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    Status sent;
    if (manager) {
        event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
        event.xclient.data.l[0] = CurrentTime;
        /* The request comes from a pager or taskbar. */
        event.xclient.data.l[1] = 2;
        sent = XSendEvent(display, DefaultRootWindow(display), False,
                          SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        sent = XSendEvent(display, window, False, NoEventMask, &event);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : 1;
}
