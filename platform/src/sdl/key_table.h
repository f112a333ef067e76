// SDL scancodes to physical keys as Win32 reports them: virtual-key code, PC scan code and extended flag.
#pragma once

#include <windows.h>

struct Win32Key {
    UINT virtualKey;  // 0: no key
    UINT scanCode;
    int extended;
};

// The key at an SDL scancode, or virtual key 0 for anything the map does not know.
Win32Key KeyFromScancode(int scancode);
