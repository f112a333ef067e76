/*
 * Maps SDL scancodes to Win32 keys through one constant table, searched from the top by
 * KeyFromScancode. SDL scancodes name physical positions, so the virtual key follows the position
 * and not the user's keyboard layout. A key without a row yields virtual key 0, which callers test
 * for before they deliver anything.
 */
#include "platform/src/sdl/key_table.h"

#include <SDL.h>

namespace {

// One physical key: the SDL scancode to search for, then the three values a key message is built
// from. The scan code alone does not identify a key, since Enter and keypad Enter are both 0x1C
// and differ only in the extended flag. Each SDL scancode has one row; with a second row for it,
// the later one would never be reached.
struct KeyRow {
    SDL_Scancode scancode;
    BYTE virtualKey;
    BYTE scanCode;
    BYTE extended;
};

// Scan codes are PC set 1; the extended ones are those with an E0 prefix. Left and right
// modifiers share Win32's generic VK_SHIFT/VK_CONTROL/VK_MENU, as key messages carry them.
const KeyRow KEY_ROWS[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, 0},
    {SDL_SCANCODE_B, 'B', 0x30, 0},
    {SDL_SCANCODE_C, 'C', 0x2E, 0},
    {SDL_SCANCODE_D, 'D', 0x20, 0},
    {SDL_SCANCODE_E, 'E', 0x12, 0},
    {SDL_SCANCODE_F, 'F', 0x21, 0},
    {SDL_SCANCODE_G, 'G', 0x22, 0},
    {SDL_SCANCODE_H, 'H', 0x23, 0},
    {SDL_SCANCODE_I, 'I', 0x17, 0},
    {SDL_SCANCODE_J, 'J', 0x24, 0},
    {SDL_SCANCODE_K, 'K', 0x25, 0},
    {SDL_SCANCODE_L, 'L', 0x26, 0},
    {SDL_SCANCODE_M, 'M', 0x32, 0},
    {SDL_SCANCODE_N, 'N', 0x31, 0},
    {SDL_SCANCODE_O, 'O', 0x18, 0},
    {SDL_SCANCODE_P, 'P', 0x19, 0},
    {SDL_SCANCODE_Q, 'Q', 0x10, 0},
    {SDL_SCANCODE_R, 'R', 0x13, 0},
    {SDL_SCANCODE_S, 'S', 0x1F, 0},
    {SDL_SCANCODE_T, 'T', 0x14, 0},
    {SDL_SCANCODE_U, 'U', 0x16, 0},
    {SDL_SCANCODE_V, 'V', 0x2F, 0},
    {SDL_SCANCODE_W, 'W', 0x11, 0},
    {SDL_SCANCODE_X, 'X', 0x2D, 0},
    {SDL_SCANCODE_Y, 'Y', 0x15, 0},
    {SDL_SCANCODE_Z, 'Z', 0x2C, 0},
    {SDL_SCANCODE_1, '1', 0x02, 0},
    {SDL_SCANCODE_2, '2', 0x03, 0},
    {SDL_SCANCODE_3, '3', 0x04, 0},
    {SDL_SCANCODE_4, '4', 0x05, 0},
    {SDL_SCANCODE_5, '5', 0x06, 0},
    {SDL_SCANCODE_6, '6', 0x07, 0},
    {SDL_SCANCODE_7, '7', 0x08, 0},
    {SDL_SCANCODE_8, '8', 0x09, 0},
    {SDL_SCANCODE_9, '9', 0x0A, 0},
    {SDL_SCANCODE_0, '0', 0x0B, 0},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, 0},
    {SDL_SCANCODE_F2, VK_F2, 0x3C, 0},
    {SDL_SCANCODE_F3, VK_F3, 0x3D, 0},
    {SDL_SCANCODE_F4, VK_F4, 0x3E, 0},
    {SDL_SCANCODE_F5, VK_F5, 0x3F, 0},
    {SDL_SCANCODE_F6, VK_F6, 0x40, 0},
    {SDL_SCANCODE_F7, VK_F7, 0x41, 0},
    {SDL_SCANCODE_F8, VK_F8, 0x42, 0},
    {SDL_SCANCODE_F9, VK_F9, 0x43, 0},
    {SDL_SCANCODE_F10, VK_F10, 0x44, 0},
    {SDL_SCANCODE_F11, VK_F11, 0x57, 0},
    {SDL_SCANCODE_F12, VK_F12, 0x58, 0},
    {SDL_SCANCODE_UP, VK_UP, 0x48, 1},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, 1},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, 1},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, 1},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, 0},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, 0},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, 1},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, 0},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, 0},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, 0},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, 0},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, 0},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, 0},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, 0},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, 0},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, 1},
    {SDL_SCANCODE_LALT, VK_MENU, 0x38, 0},
    {SDL_SCANCODE_RALT, VK_MENU, 0x38, 1},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, 1},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, 1},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, 1},
    {SDL_SCANCODE_END, VK_END, 0x4F, 1},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, 1},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, 1},
};

}  // namespace

// Right Ctrl, for example, gives VK_CONTROL, 0x1D and extended 1, while left Ctrl gives the same
// pair with extended 0. That flag is what keeps the two apart when held keys are tracked by scan
// code.
Win32Key KeyFromScancode(int scancode)
{
    Win32Key none = {0, 0, 0};
    // SDL_SCANCODE_UNKNOWN is 0, which is also the value of an X11 key code not yet seen pressed,
    // so such a key ends here as no key.
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return none;
    for (const KeyRow &row : KEY_ROWS) {
        if (row.scancode == scancode) {
            Win32Key key = {row.virtualKey, row.scanCode, row.extended};
            return key;
        }
    }
    // Reached for valid scancodes that have no row, such as the keypad digits.
    return none;
}
