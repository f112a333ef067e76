// Live windows and the SDL windows behind them.
#pragma once

#include <windows.h>

#include <SDL.h>

#include <string>

// Each window has exactly one DC, its own; the DC's identity is its address.
struct StandinDeviceContext {};

struct StandinWindow {
    StandinDeviceContext deviceContext;
    SDL_Window *sdlWindow;
    ATOM classAtom;
    WNDPROC windowProc;
    // What a re-created SDL window is made from.
    std::string title;
    int x;
    int y;
    Uint32 sdlFlags;
    // The pixel format the SDL window's visual was chosen for, and the one set by SetPixelFormat
    // (0 until then).
    int sdlFormat;
    int pixelFormat;
    int destroying;
};

// The window if the handle names a live one, else NULL.
StandinWindow *FindLiveWindow(HWND handle);
StandinWindow *FindWindowOfDc(HDC dc);
StandinWindow *FindWindowOfSdlId(Uint32 sdlWindowId);

int ClassHasWindows(ATOM classAtom);

// The window last given SetFocus, while it lives.
HWND FocusWindow();

// WM_SIZE's lParam: the client width and height.
LPARAM ClientSizeParam(const StandinWindow *window);

// Replaces the still-unused SDL window by one whose visual suits `format`; 1 on success, 0 (and
// the old SDL window kept) on failure.
int RecreateSdlWindow(StandinWindow *window, int format);
