// The seam between the stand-in's Win32 semantics and the windowing system under them.
//
// The stand-in (platform/src/*.cpp) keeps everything Win32 means: classes, windows and their
// procedures, DCs and pixel formats, WGL's handles, the message queue, the message boxes' rules.
// For the native side it calls only the Backend* functions below. Each back end implements all of
// them in a folder of its own (platform/src/sdl/ for the desktop) and, while it pumps, hands back
// what happened through the Deliver* functions, which the stand-in implements. A back end knows
// nothing of messages, queues or window procedures; the stand-in knows nothing of the back end.
#pragma once

#include <windows.h>

// The one pixel format every window's surface has: double-buffered RGB with 8 bits a channel and
// no alpha, 24 depth and 8 stencil bits.
const int PIXEL_CHANNEL_BITS = 8;
const int PIXEL_DEPTH_BITS = 24;
const int PIXEL_STENCIL_BITS = 8;

// A native top-level window with a GL drawing surface of the pixel format.
struct BackendWindow;
// A native GL context.
struct BackendContext;

// Starts the windowing system on first need and keeps it up for the rest of the process, so
// that re-creating a window never restarts it. 1 when it runs on a real display, never on an
// offscreen or dummy one a user would not see; 0 when none can be reached.
int BackendStart();
// 1 once BackendStart has succeeded.
int BackendIsUp();
// Milliseconds on one steady clock, for the times messages carry.
DWORD BackendTicks();

enum BackendFrame {
    BACKEND_FRAME_NONE,       // no border and no caption
    BACKEND_FRAME_FIXED,      // a frame the user cannot drag
    BACKEND_FRAME_RESIZABLE,  // a frame the user can resize by
};

// A hidden window with this title and client size at this place (as the system allows); NULL when
// it cannot be made. Its surface has the one pixel format already.
BackendWindow *BackendCreateWindow(const char *title, int x, int y, int clientWidth, int clientHeight,
                                   BackendFrame frame);
// The releases of keys held as the window goes still come, to the window that has the focus then.
void BackendDestroyWindow(BackendWindow *window);
void BackendShowWindow(BackendWindow *window);
void BackendHideWindow(BackendWindow *window);
int BackendWindowIsShown(BackendWindow *window);
int BackendWindowIsMinimized(BackendWindow *window);
int BackendWindowIsMaximized(BackendWindow *window);
// Requests only: what the system grants comes back as events.
void BackendRaiseWindow(BackendWindow *window);
void BackendFocusWindow(BackendWindow *window);
// The client area's size now.
void BackendClientSize(BackendWindow *window, int *width, int *height);

// A context for any window of the pixel format, made on this one; NULL on failure. Whatever was
// current stays current.
BackendContext *BackendCreateContext(BackendWindow *window);
// Makes the context current on the window, unpaced (swap interval 0, so that nothing but drawing
// and swapping sets the frame rate); NULL and NULL make none current. 1 on success.
int BackendMakeCurrent(BackendWindow *window, BackendContext *context);
// Never called for the current context.
void BackendDeleteContext(BackendContext *context);
// Presents the back buffer; called only for the window the current context is current on.
void BackendSwapBuffers(BackendWindow *window);

enum BackendIcon {
    BACKEND_ICON_NONE,
    BACKEND_ICON_ERROR,
    BACKEND_ICON_WARNING,
    BACKEND_ICON_INFORMATION,
};

// Shows a box with the caption, the text and one OK button, and returns once it is dismissed; 0
// when none could be shown. Starts the windowing system if need be.
int BackendShowMessageBox(const char *caption, const char *text, BackendIcon icon);

// Hands every event waiting to the Deliver* functions, oldest first, and returns without waiting
// when there are none. Called only once BackendStart has succeeded.
void BackendPumpEvents();

// A key's press or release in the Win32 terms the stand-in needs.
struct BackendKey {
    UINT virtualKey;  // never 0: keys a back end does not know are not delivered
    UINT scanCode;    // PC set 1
    int extended;     // the scan code has an E0 prefix
    int down;         // repeats are presses while the key is down
    int altHeld;      // either Alt key is down
    DWORD time;
};

// What a window went through, from outside the program (the user, a window manager).
enum BackendWindowEvent {
    BACKEND_FOCUS_GAINED,
    BACKEND_FOCUS_LOST,
    BACKEND_MINIMIZED,
    BACKEND_RESTORED,
    BACKEND_CLOSE_REQUESTED,
};

// Implemented by the stand-in; a back end calls them from BackendPumpEvents only. Events for a
// window already destroyed are not delivered.
void DeliverKey(BackendWindow *window, const BackendKey &key);
// A key let go while no window of the program had the focus, as far as the back end can tell:
// Win32 sends no key-up for it, but it is up from then on. A key not down is left as it is.
void DeliverUnseenRelease(const BackendKey &key);
void DeliverWindowEvent(BackendWindow *window, BackendWindowEvent event, DWORD time);
// The client area now has this size, whoever changed it.
void DeliverResize(BackendWindow *window, int width, int height, DWORD time);
