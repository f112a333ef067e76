// What the back end delivers, as Win32 input messages, and PeekMessageA, which has it pumped.
#include "platform/src/backend.h"
#include "platform/src/message_queue.h"
#include "platform/src/window.h"

namespace {

// Win32's key-message lParam: repeat count in bits 0-15, then these.
const DWORD KEY_REPEAT_ONE = 1;
const int KEY_SCAN_CODE_SHIFT = 16;
const DWORD KEY_EXTENDED_BIT = DWORD(1) << 24;
const DWORD KEY_ALT_CONTEXT_BIT = DWORD(1) << 29;
const DWORD KEY_PREVIOUSLY_DOWN_BIT = DWORD(1) << 30;
const DWORD KEY_TRANSITION_BIT = DWORD(1) << 31;

// Keys down as the stand-in delivered them, by extended flag and PC scan code: Win32 keeps a key
// down until its real release, whatever happens meanwhile to the focus or to the window that had
// it, where the native side may forget it sooner (SDL does as its window goes).
const UINT SCAN_CODES = 256;
bool keyHeld[2][SCAN_CODES];

// The key's entry, or NULL for a scan code beyond the table: such a key is never down.
bool *HeldEntry(const BackendKey &key)
{
    return key.scanCode < SCAN_CODES ? &keyHeld[key.extended ? 1 : 0][key.scanCode] : NULL;
}

void QueueActivation(StandinWindow *window, WORD state, WORD minimized, DWORD time)
{
    QueueInput(window, WM_ACTIVATE, MAKEWPARAM(state, minimized), 0, time);
}

WORD MinimizedWord(StandinWindow *window)
{
    return BackendWindowIsMinimized(window->native) ? 1 : 0;
}

}  // namespace

void DeliverKey(BackendWindow *native, const BackendKey &key)
{
    StandinWindow *window = FindWindowOfNative(native);
    if (!window)
        return;
    // Win32 makes system keys of F10, of Alt itself and of anything pressed with Alt.
    int system = key.altHeld || key.virtualKey == VK_F10 || key.virtualKey == VK_MENU;
    UINT message = system ? (key.down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (key.down ? WM_KEYDOWN : WM_KEYUP);
    DWORD lParam = KEY_REPEAT_ONE | (key.scanCode << KEY_SCAN_CODE_SHIFT);
    if (key.extended)
        lParam |= KEY_EXTENDED_BIT;
    if (key.altHeld)
        lParam |= KEY_ALT_CONTEXT_BIT;
    bool *held = HeldEntry(key);
    bool wasDown = held && *held;
    if (held)
        *held = key.down != 0;
    if (wasDown || !key.down)
        lParam |= KEY_PREVIOUSLY_DOWN_BIT;
    if (!key.down)
        lParam |= KEY_TRANSITION_BIT;
    QueueInput(window, message, key.virtualKey, static_cast<LPARAM>(lParam), key.time);
}

void DeliverUnseenRelease(const BackendKey &key)
{
    bool *held = HeldEntry(key);
    if (held)
        *held = false;
}

void DeliverWindowEvent(BackendWindow *native, BackendWindowEvent event, DWORD time)
{
    StandinWindow *window = FindWindowOfNative(native);
    if (!window)
        return;
    switch (event) {
    case BACKEND_FOCUS_GAINED:
        QueueActivation(window, WA_ACTIVE, MinimizedWord(window), time);
        break;
    case BACKEND_FOCUS_LOST:
        QueueActivation(window, WA_INACTIVE, MinimizedWord(window), time);
        break;
    case BACKEND_MINIMIZED:
        QueueActivation(window, WA_INACTIVE, 1, time);
        QueueInput(window, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0), time);
        break;
    case BACKEND_RESTORED:
        QueueActivation(window, WA_ACTIVE, 0, time);
        QueueInput(window, WM_SIZE, SIZE_RESTORED, ClientSizeParam(window), time);
        break;
    case BACKEND_CLOSE_REQUESTED:
        QueueInput(window, WM_SYSCOMMAND, SC_CLOSE, 0, time);
        break;
    }
}

void DeliverResize(BackendWindow *native, int width, int height, DWORD time)
{
    StandinWindow *window = FindWindowOfNative(native);
    if (!window)
        return;
    WPARAM type = BackendWindowIsMaximized(native) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    QueueInput(window, WM_SIZE, type, MAKELPARAM(width, height), time);
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND, UINT, UINT, UINT)
{
    if (!lpMsg)
        return FALSE;
    // Only the window calls start the windowing system; the queue must work without it.
    if (BackendIsUp())
        BackendPumpEvents();
    return TakeMessage(lpMsg) ? TRUE : FALSE;
}
