// The page's physical keys (KeyboardEvent.code) as Win32 reports them.
#pragma once

#include <windows.h>

struct KeyCode {
    UINT virtualKey;  // 0: no key
    UINT scanCode;    // PC set 1
    int extended;     // the scan code has an E0 prefix
    // The browser's own use of the key goes on as well (reload, full screen, its tools).
    int browserKeeps;
};

// The key with this code, or virtual key 0 for anything the table does not know.
KeyCode KeyFromCode(const char *code, size_t capacity);
