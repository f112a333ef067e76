// Registered window classes.
#pragma once

#include <windows.h>

struct WindowClass {
    ATOM atom;
    WNDPROC windowProc;
};

// The class registered under this name (or atom) for this module, or NULL.
const WindowClass *FindWindowClass(LPCSTR className, HINSTANCE instance);
