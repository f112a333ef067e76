#include "platform/src/window.h"

#include "platform/src/backend.h"
#include "platform/src/message_queue.h"
#include "platform/src/wgl.h"
#include "platform/src/window_class.h"

#include <algorithm>
#include <vector>

namespace {

// Bit 29 of a key message's lParam: Alt was held.
const LPARAM ALT_CONTEXT_BIT = LPARAM(1) << 29;
// The low four bits of a system command are the system's own.
const WPARAM SYSTEM_COMMAND_MASK = 0xFFF0;

// The frame a window style gets around its client area, in pixels.
const LONG FRAME_WIDTH = 8;
const LONG CAPTION_HEIGHT = 23;

struct WindowFrame {
    LONG side;
    LONG caption;
};

std::vector<StandinWindow *> liveWindows;
HWND focusWindow = NULL;

WindowFrame FrameOfStyle(DWORD style)
{
    WindowFrame frame = {0, 0};
    if (style & (WS_THICKFRAME | WS_DLGFRAME | WS_BORDER))
        frame.side = FRAME_WIDTH;
    if ((style & WS_CAPTION) == WS_CAPTION)
        frame.caption = CAPTION_HEIGHT;
    return frame;
}

BackendFrame NativeFrameOfStyle(DWORD style)
{
    if (style & WS_THICKFRAME)
        return BACKEND_FRAME_RESIZABLE;
    return (style & (WS_DLGFRAME | WS_BORDER)) ? BACKEND_FRAME_FIXED : BACKEND_FRAME_NONE;
}

// Win32's sent messages: the window procedure runs at once; a dead window answers 0.
LRESULT SendToProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    StandinWindow *window = FindLiveWindow(handle);
    return window ? window->windowClass->windowProc(handle, message, wParam, lParam) : 0;
}

// After each message sent from here the window is looked up again: its procedure may have
// destroyed it, and then the rest is skipped as Win32 skips it.
void ShowLiveWindow(StandinWindow *window)
{
    BackendShowWindow(window->native);
    SendToProcedure(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    if (FindLiveWindow(window))
        SendToProcedure(window, WM_SIZE, SIZE_RESTORED, ClientSizeParam(window));
}

void DestroyLiveWindow(StandinWindow *window)
{
    window->destroying = 1;
    SendToProcedure(window, WM_DESTROY, 0, 0);
    ReleaseContextOfWindow(window);
    DropWindowMessages(window);
    if (focusWindow == window)
        focusWindow = NULL;
    liveWindows.erase(std::find(liveWindows.begin(), liveWindows.end(), window));
    --window->windowClass->windows;
    BackendDestroyWindow(window->native);
    delete window;
}

}  // namespace

StandinWindow *FindLiveWindow(HWND handle)
{
    if (!handle)
        return NULL;
    return std::find(liveWindows.begin(), liveWindows.end(), handle) != liveWindows.end() ? handle : NULL;
}

StandinWindow *FindWindowOfDc(HDC dc)
{
    for (StandinWindow *window : liveWindows) {
        if (dc && &window->deviceContext == dc)
            return window;
    }
    return NULL;
}

StandinWindow *FindWindowOfNative(BackendWindow *native)
{
    for (StandinWindow *window : liveWindows) {
        if (native && window->native == native)
            return window;
    }
    return NULL;
}

LPARAM ClientSizeParam(const StandinWindow *window)
{
    int width = 0;
    int height = 0;
    BackendClientSize(window->native, &width, &height);
    return MAKELPARAM(width, height);
}

BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL, DWORD)
{
    if (!lpRect)
        return FALSE;
    WindowFrame frame = FrameOfStyle(dwStyle);
    lpRect->left -= frame.side;
    lpRect->right += frame.side;
    lpRect->top -= frame.side + frame.caption;
    lpRect->bottom += frame.side;
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                            int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam)
{
    // Top-level windows only.
    WindowClass *windowClass = FindWindowClass(lpClassName, hInstance);
    if (!windowClass || hWndParent || !BackendStart())
        return NULL;

    // The size asked for is the outer one; the native window gets the client area inside the frame.
    WindowFrame frame = FrameOfStyle(dwStyle);
    int clientWidth = std::max(1, nWidth - 2 * static_cast<int>(frame.side));
    int clientHeight = std::max(1, nHeight - 2 * static_cast<int>(frame.side) - static_cast<int>(frame.caption));
    BackendWindow *native = BackendCreateWindow(lpWindowName ? lpWindowName : "", X, Y, clientWidth, clientHeight,
                                                NativeFrameOfStyle(dwStyle));
    if (!native)
        return NULL;
    StandinWindow *window = new StandinWindow{{}, native, windowClass, 0, 0};
    liveWindows.push_back(window);
    ++windowClass->windows;

    CREATESTRUCTA create = {lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, Y, X,
                            static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};
    if (SendToProcedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (FindLiveWindow(window))
            DestroyLiveWindow(window);
        return NULL;
    }
    // As in ShowLiveWindow, the procedure may have destroyed the window meanwhile.
    if (FindLiveWindow(window))
        SendToProcedure(window, WM_SIZE, SIZE_RESTORED, ClientSizeParam(window));
    if (FindLiveWindow(window) && (dwStyle & WS_VISIBLE))
        ShowLiveWindow(window);
    return FindLiveWindow(window);
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    StandinWindow *window = FindLiveWindow(hWnd);
    if (!window)
        return FALSE;
    // Like Win32, the result is whether the window was visible before.
    BOOL wasVisible = BackendWindowIsShown(window->native);
    if (nCmdShow == SW_HIDE)
        BackendHideWindow(window->native);
    else if (!wasVisible)
        ShowLiveWindow(window);
    return wasVisible;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd)
{
    StandinWindow *window = FindLiveWindow(hWnd);
    if (!window)
        return FALSE;
    BackendRaiseWindow(window->native);
    return TRUE;
}

HWND WINAPI SetFocus(HWND hWnd)
{
    StandinWindow *window = FindLiveWindow(hWnd);
    if (hWnd && !window)
        return NULL;
    if (window)
        BackendFocusWindow(window->native);
    HWND previous = focusWindow;
    focusWindow = window;
    return previous;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    StandinWindow *window = FindLiveWindow(hWnd);
    if (!window || window->destroying)
        return FALSE;
    DestroyLiveWindow(window);
    return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG *lpMsg)
{
    if (!lpMsg)
        return 0;
    return SendToProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!FindLiveWindow(hWnd))
        return 0;
    switch (Msg) {
    case WM_SYSCOMMAND:
        if ((wParam & SYSTEM_COMMAND_MASK) == SC_CLOSE)
            SendToProcedure(hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & ALT_CONTEXT_BIT))
            SendToProcedure(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    return 0;
}
