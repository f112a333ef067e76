// The stand-in's calls, wrapped at link time (see CMakeLists.txt): each wrapper either fails as
// a test asked or hands on to the real call, so that a failed call has no effect at all.
#include "tests/platform/standin_testing.h"

#include "platform/src/backend.h"
#include "platform/src/message_queue.h"
#include "platform/src/sdl/key_table.h"
#include "platform/src/window.h"

namespace {

// Calls of each kind still to go before the requested failure; 0: none requested.
int callsBeforeFault[STANDIN_CALL_COUNT];
int recordingMessageBoxes = 0;
// Grows while recording is on and keeps its entries when recording is switched off, until
// StandinTakeMessageBoxes empties it.
std::vector<StandinMessageBox> recordedMessageBoxes;
void (*idleHook)() = NULL;
// Whether Alt was last pushed down rather than up.
bool altPushed = false;
// Beyond every scancode the key table can hold.
const int SCANCODE_LIMIT = 512;

// Counts one call and tells whether it is the one to fail. A count of 3 goes to 2, then 1, then 0,
// and the third call fails. At 0 the first condition stops the countdown, so later calls succeed
// until a test asks again.
bool Fails(StandinCall call)
{
    return callsBeforeFault[call] > 0 && --callsBeforeFault[call] == 0;
}

}  // namespace

// 1 makes the very next call of this kind fail, and 0 withdraws a request. A new request replaces
// one still pending.
void StandinFailCall(StandinCall call, int nth)
{
    callsBeforeFault[call] = nth;
}

void StandinClearFaults()
{
    for (int &count : callsBeforeFault)
        count = 0;
}

void StandinRecordMessageBoxes(int on)
{
    recordingMessageBoxes = on;
}

std::vector<StandinMessageBox> StandinTakeMessageBoxes()
{
    std::vector<StandinMessageBox> taken;
    taken.swap(recordedMessageBoxes);
    return taken;
}

int StandinIsWindow(HWND window)
{
    return FindLiveWindow(window) != NULL;
}

int StandinQueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!FindLiveWindow(window))
        return 0;
    // Stamped with the back end's current time and put straight into the queue, with no key
    // translation on the way.
    QueueInput(window, message, wParam, lParam, BackendTicks());
    return 1;
}

void StandinPushKey(HWND handle, UINT virtualKey, int down)
{
    StandinWindow *window = FindLiveWindow(handle);
    Win32Key code = {0, 0, 0};
    // Searches the key table backwards and stops at the lowest scancode that gives the key.
    // VK_RETURN is found at scancode 40, the main key, before keypad Enter at 88, so the extended
    // flag is 0.
    for (int scancode = 1; scancode < SCANCODE_LIMIT && !code.virtualKey; ++scancode) {
        Win32Key candidate = KeyFromScancode(scancode);
        if (candidate.virtualKey == virtualKey)
            code = candidate;
    }
    // A dead window or a key missing from the table delivers nothing, and returning here also
    // leaves the Alt state as it was.
    if (!window || !code.virtualKey)
        return;
    // Updated before the key is built, so Alt's own press already carries the Alt state and its
    // release no longer does. The state lasts between calls: every key pushed after VK_MENU goes
    // down counts as pressed with Alt until VK_MENU is pushed up.
    if (virtualKey == VK_MENU)
        altPushed = down;
    BackendKey key = {code.virtualKey, code.scanCode, code.extended, down, altPushed, BackendTicks()};
    DeliverKey(window->native, key);
}

void StandinSetIdleHook(void (*hook)())
{
    idleHook = hook;
}

// The real calls, as the linker names them, and the wrappers it routes every call from outside
// the stand-in to.
extern "C" {

// The linker's wrap option sends calls of X to __wrap_X and resolves __real_X to the actual X. It
// matches names alone, so these need C linkage, and a declaration that differs from the real
// function would go unnoticed.
HMODULE __real_GetModuleHandleA(LPCSTR);
HICON __real_LoadIconA(HINSTANCE, LPCSTR);
HCURSOR __real_LoadCursorA(HINSTANCE, LPCSTR);
ATOM __real_RegisterClassA(const WNDCLASSA *);
BOOL __real_UnregisterClassA(LPCSTR, HINSTANCE);
BOOL __real_AdjustWindowRectEx(LPRECT, DWORD, BOOL, DWORD);
HWND __real_CreateWindowExA(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, LPVOID);
BOOL __real_ShowWindow(HWND, int);
BOOL __real_SetForegroundWindow(HWND);
HWND __real_SetFocus(HWND);
BOOL __real_DestroyWindow(HWND);
HDC __real_GetDC(HWND);
int __real_ReleaseDC(HWND, HDC);
int __real_ChoosePixelFormat(HDC, const PIXELFORMATDESCRIPTOR *);
BOOL __real_SetPixelFormat(HDC, int, const PIXELFORMATDESCRIPTOR *);
BOOL __real_SwapBuffers(HDC);
HGLRC __real_wglCreateContext(HDC);
BOOL __real_wglMakeCurrent(HDC, HGLRC);
BOOL __real_wglDeleteContext(HGLRC);
int __real_MessageBoxA(HWND, LPCSTR, LPCSTR, UINT);
BOOL __real_PeekMessageA(LPMSG, HWND, UINT, UINT, UINT);
// The back end's box, by its C++ name: BackendShowMessageBox(const char *, const char *, BackendIcon).
int __real__Z21BackendShowMessageBoxPKcS0_11BackendIcon(const char *, const char *, BackendIcon);

HMODULE __wrap_GetModuleHandleA(LPCSTR name)
{
    // Fails runs exactly once per call, which keeps the countdown right, and the real function is
    // not entered when it says yes. The wrappers below follow the same pattern, each with the
    // value by which its function reports failure.
    return Fails(STANDIN_GET_MODULE_HANDLE) ? NULL : __real_GetModuleHandleA(name);
}

HICON __wrap_LoadIconA(HINSTANCE instance, LPCSTR name)
{
    return Fails(STANDIN_LOAD_ICON) ? NULL : __real_LoadIconA(instance, name);
}

HCURSOR __wrap_LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    return Fails(STANDIN_LOAD_CURSOR) ? NULL : __real_LoadCursorA(instance, name);
}

ATOM __wrap_RegisterClassA(const WNDCLASSA *windowClass)
{
    return Fails(STANDIN_REGISTER_CLASS) ? 0 : __real_RegisterClassA(windowClass);
}

BOOL __wrap_UnregisterClassA(LPCSTR name, HINSTANCE instance)
{
    return Fails(STANDIN_UNREGISTER_CLASS) ? FALSE : __real_UnregisterClassA(name, instance);
}

BOOL __wrap_AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    return Fails(STANDIN_ADJUST_WINDOW_RECT) ? FALSE : __real_AdjustWindowRectEx(rect, style, menu, exStyle);
}

HWND __wrap_CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                            int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // Leaving before the real call means that no window exists and no WM_CREATE was sent.
    if (Fails(STANDIN_CREATE_WINDOW))
        return NULL;
    return __real_CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menu, instance,
                                  param);
}

BOOL __wrap_ShowWindow(HWND window, int command)
{
    // In Win32 this result tells whether the window was visible before, so FALSE by itself does
    // not show a caller that the call failed.
    return Fails(STANDIN_SHOW_WINDOW) ? FALSE : __real_ShowWindow(window, command);
}

BOOL __wrap_SetForegroundWindow(HWND window)
{
    return Fails(STANDIN_SET_FOREGROUND_WINDOW) ? FALSE : __real_SetForegroundWindow(window);
}

HWND __wrap_SetFocus(HWND window)
{
    // NULL is also what Win32 answers when no window had the focus before, so a caller cannot take
    // it as certain failure.
    return Fails(STANDIN_SET_FOCUS) ? NULL : __real_SetFocus(window);
}

BOOL __wrap_DestroyWindow(HWND window)
{
    // The window stays alive after a failed call, and its handle remains valid.
    return Fails(STANDIN_DESTROY_WINDOW) ? FALSE : __real_DestroyWindow(window);
}

HDC __wrap_GetDC(HWND window)
{
    return Fails(STANDIN_GET_DC) ? NULL : __real_GetDC(window);
}

int __wrap_ReleaseDC(HWND window, HDC dc)
{
    return Fails(STANDIN_RELEASE_DC) ? 0 : __real_ReleaseDC(window, dc);
}

int __wrap_ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR *request)
{
    // Pixel formats are numbered from 1, which leaves 0 free to mean failure.
    return Fails(STANDIN_CHOOSE_PIXEL_FORMAT) ? 0 : __real_ChoosePixelFormat(dc, request);
}

BOOL __wrap_SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR *descriptor)
{
    return Fails(STANDIN_SET_PIXEL_FORMAT) ? FALSE : __real_SetPixelFormat(dc, format, descriptor);
}

BOOL __wrap_SwapBuffers(HDC dc)
{
    return Fails(STANDIN_SWAP_BUFFERS) ? FALSE : __real_SwapBuffers(dc);
}

HGLRC __wrap_wglCreateContext(HDC dc)
{
    return Fails(STANDIN_CREATE_CONTEXT) ? NULL : __real_wglCreateContext(dc);
}

BOOL __wrap_wglMakeCurrent(HDC dc, HGLRC context)
{
    // On a requested failure, the context that was current before stays current.
    return Fails(STANDIN_MAKE_CURRENT) ? FALSE : __real_wglMakeCurrent(dc, context);
}

BOOL __wrap_wglDeleteContext(HGLRC context)
{
    return Fails(STANDIN_DELETE_CONTEXT) ? FALSE : __real_wglDeleteContext(context);
}

// While recording, the real call still writes its line; only the back end's box is left out.
int __wrap_MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // Recorded before the real call, with the strings copied. A null caption becomes "Error", as
    // Win32 titles such a box, and a null text becomes empty; constructing a std::string from null
    // would be undefined.
    if (recordingMessageBoxes)
        recordedMessageBoxes.push_back(StandinMessageBox{text ? text : "", caption ? caption : "Error", type});
    return __real_MessageBoxA(owner, text, caption, type);
}

// The name is the C++ mangled form: 21 and 11 are the lengths of the two identifiers, PKc is const
// char * and S0_ repeats it. Changing the function's name or parameters changes this symbol, and
// the wrapper and the linker option have to follow.
int __wrap__Z21BackendShowMessageBoxPKcS0_11BackendIcon(const char *caption, const char *text, BackendIcon icon)
{
    // While recording, the || answers 1 without evaluating the real call, so no dialog opens.
    // Otherwise the real answer is reduced to 0 or 1.
    return recordingMessageBoxes || __real__Z21BackendShowMessageBoxPKcS0_11BackendIcon(caption, text, icon);
}

// Every pass that finds the queue empty is an idle pass of the loop.
BOOL __wrap_PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT remove)
{
    if (__real_PeekMessageA(msg, window, first, last, remove))
        return TRUE;
    // Runs only after the real call found nothing. A message the hook queues is therefore seen by
    // the next call, since this one still answers FALSE.
    if (idleHook)
        idleHook();
    return FALSE;
}

}  // extern "C"
