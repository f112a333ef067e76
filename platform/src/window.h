// Live windows and the back end's windows behind them.
//
// What Win32 itself does and the stand-in therefore keeps, whatever the program asks: destroying
// a window drops the messages queued for it and releases a rendering context current on it.
#pragma once

#include <windows.h>

struct BackendWindow;
struct WindowClass;

// Each window has exactly one DC, its own; the DC's identity is its address.
struct StandinDeviceContext {};

struct StandinWindow {
    StandinDeviceContext deviceContext;
    BackendWindow *native;
    WindowClass *windowClass;
    // The pixel format set by SetPixelFormat; 0 until then.
    int pixelFormat;
    int destroying;
};

// The window if the handle names a live one, else NULL.
StandinWindow *FindLiveWindow(HWND handle);
StandinWindow *FindWindowOfDc(HDC dc);
StandinWindow *FindWindowOfNative(BackendWindow *native);

// WM_SIZE's lParam: the client width and height.
LPARAM ClientSizeParam(const StandinWindow *window);
