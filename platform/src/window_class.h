// Registered window classes, known by their name.
#pragma once

#include <windows.h>

struct WindowClass {
    WNDPROC windowProc;
    // Windows of the class still alive: a class with windows cannot be unregistered.
    int windows;
};

// The class registered under this name for this module, or NULL.
WindowClass *FindWindowClass(LPCSTR className, HINSTANCE instance);
