// Posts key messages to the window captioned "VELTA", as any other program on the desktop can.
// Usage: post_key down|up CODE... (codes in decimal or 0x hexadecimal, posted in order)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "down") != 0 && std::strcmp(argv[1], "up") != 0)) {
        std::fprintf(stderr, "usage: post_key down|up CODE...\n");
        return 2;
    }
    const UINT message = std::strcmp(argv[1], "down") == 0 ? WM_KEYDOWN : WM_KEYUP;
    HWND window = FindWindowA(nullptr, "VELTA");
    if (window == nullptr) {
        std::fprintf(stderr, "post_key: no window captioned VELTA\n");
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const WPARAM code = std::strtoul(argv[i], nullptr, 0);
        if (!PostMessageA(window, message, code, 0)) {
            std::fprintf(stderr, "post_key: PostMessageA(%s) failed: %lu\n", argv[i], GetLastError());
            return 1;
        }
    }
    return 0;
}
