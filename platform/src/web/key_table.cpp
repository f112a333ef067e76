/*
 * Turns the browser's name for a physical key into the virtual key, scan code and flags that key
 * messages are built from. A constant table holds one row per known key, and the lookup scans it
 * for an exact match. OnKey in events.cpp calls it for presses and releases alike, so both carry
 * the same codes. No state is kept between calls.
 */
#include "platform/src/web/key_table.h"

#include <string.h>

namespace {

// The key's values are positional: virtual key, scan code, extended, browserKeeps. F5's {VK_F5,
// 0x3F, 0, 1} is thus not extended, and its last 1 makes OnKey deliver the key yet return false,
// so the browser's reload still happens.
struct KeyRow {
    const char *code;
    KeyCode key;
};

// Letters are mapped by their US-layout position, as the code names them. Left and right
// modifiers share Win32's generic VK_SHIFT/VK_CONTROL/VK_MENU, as key messages carry them.
const KeyRow KEY_ROWS[] = {
    {"KeyA", {'A', 0x1E, 0, 0}},
    {"KeyB", {'B', 0x30, 0, 0}},
    {"KeyC", {'C', 0x2E, 0, 0}},
    {"KeyD", {'D', 0x20, 0, 0}},
    {"KeyE", {'E', 0x12, 0, 0}},
    {"KeyF", {'F', 0x21, 0, 0}},
    {"KeyG", {'G', 0x22, 0, 0}},
    {"KeyH", {'H', 0x23, 0, 0}},
    {"KeyI", {'I', 0x17, 0, 0}},
    {"KeyJ", {'J', 0x24, 0, 0}},
    {"KeyK", {'K', 0x25, 0, 0}},
    {"KeyL", {'L', 0x26, 0, 0}},
    {"KeyM", {'M', 0x32, 0, 0}},
    {"KeyN", {'N', 0x31, 0, 0}},
    {"KeyO", {'O', 0x18, 0, 0}},
    {"KeyP", {'P', 0x19, 0, 0}},
    {"KeyQ", {'Q', 0x10, 0, 0}},
    {"KeyR", {'R', 0x13, 0, 0}},
    {"KeyS", {'S', 0x1F, 0, 0}},
    {"KeyT", {'T', 0x14, 0, 0}},
    {"KeyU", {'U', 0x16, 0, 0}},
    {"KeyV", {'V', 0x2F, 0, 0}},
    {"KeyW", {'W', 0x11, 0, 0}},
    {"KeyX", {'X', 0x2D, 0, 0}},
    {"KeyY", {'Y', 0x15, 0, 0}},
    {"KeyZ", {'Z', 0x2C, 0, 0}},
    {"Digit1", {'1', 0x02, 0, 0}},
    {"Digit2", {'2', 0x03, 0, 0}},
    {"Digit3", {'3', 0x04, 0, 0}},
    {"Digit4", {'4', 0x05, 0, 0}},
    {"Digit5", {'5', 0x06, 0, 0}},
    {"Digit6", {'6', 0x07, 0, 0}},
    {"Digit7", {'7', 0x08, 0, 0}},
    {"Digit8", {'8', 0x09, 0, 0}},
    {"Digit9", {'9', 0x0A, 0, 0}},
    {"Digit0", {'0', 0x0B, 0, 0}},
    {"F1", {VK_F1, 0x3B, 0, 0}},
    {"F2", {VK_F2, 0x3C, 0, 0}},
    {"F3", {VK_F3, 0x3D, 0, 0}},
    {"F4", {VK_F4, 0x3E, 0, 0}},
    {"F5", {VK_F5, 0x3F, 0, 1}},
    {"F6", {VK_F6, 0x40, 0, 0}},
    {"F7", {VK_F7, 0x41, 0, 0}},
    {"F8", {VK_F8, 0x42, 0, 0}},
    {"F9", {VK_F9, 0x43, 0, 0}},
    {"F10", {VK_F10, 0x44, 0, 0}},
    {"F11", {VK_F11, 0x57, 0, 1}},
    {"F12", {VK_F12, 0x58, 0, 1}},
    {"ArrowUp", {VK_UP, 0x48, 1, 0}},
    {"ArrowDown", {VK_DOWN, 0x50, 1, 0}},
    {"ArrowLeft", {VK_LEFT, 0x4B, 1, 0}},
    {"ArrowRight", {VK_RIGHT, 0x4D, 1, 0}},
    {"Escape", {VK_ESCAPE, 0x01, 0, 0}},
    {"Enter", {VK_RETURN, 0x1C, 0, 0}},
    {"NumpadEnter", {VK_RETURN, 0x1C, 1, 0}},
    {"Space", {VK_SPACE, 0x39, 0, 0}},
    {"Tab", {VK_TAB, 0x0F, 0, 1}},
    {"Backspace", {VK_BACK, 0x0E, 0, 0}},
    {"CapsLock", {VK_CAPITAL, 0x3A, 0, 1}},
    {"Pause", {VK_PAUSE, 0x45, 0, 0}},
    {"ShiftLeft", {VK_SHIFT, 0x2A, 0, 1}},
    {"ShiftRight", {VK_SHIFT, 0x36, 0, 1}},
    {"ControlLeft", {VK_CONTROL, 0x1D, 0, 1}},
    {"ControlRight", {VK_CONTROL, 0x1D, 1, 1}},
    {"AltLeft", {VK_MENU, 0x38, 0, 1}},
    {"AltRight", {VK_MENU, 0x38, 1, 1}},
    {"Insert", {VK_INSERT, 0x52, 1, 0}},
    {"Delete", {VK_DELETE, 0x53, 1, 0}},
    {"Home", {VK_HOME, 0x47, 1, 0}},
    {"End", {VK_END, 0x4F, 1, 0}},
    {"PageUp", {VK_PRIOR, 0x49, 1, 0}},
    {"PageDown", {VK_NEXT, 0x51, 1, 0}},
};

}  // namespace

KeyCode KeyFromCode(const char *code, size_t capacity)
{
    // Virtual key 0 is what marks a miss; OnKey tests it and leaves the event to the browser.
    KeyCode none = {0, 0, 0, 1};
    // strcmp below needs a terminator, so a code without one in its first capacity bytes counts as
    // unknown.
    if (!code || !memchr(code, '\0', capacity))
        return none;
    // No code appears twice, so row order does not affect the result.
    for (const KeyRow &row : KEY_ROWS) {
        // The whole name must match, case included: "Enter" gives extended 0, "NumpadEnter" the
        // same virtual key and scan code with extended 1.
        if (strcmp(row.code, code) == 0)
            return row.key;
    }
    return none;
}
