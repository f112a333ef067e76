// The Win32 subset VELTA is written against, provided on Linux and in the browser by the stand-in
// in platform/src, over a back end for the native side (SDL2 on the desktop, the page's own events
// and WebGL in a browser). Names, signatures (ANSI variants) and constant values are Win32's, so
// the shell compiles unchanged against this header and against the real one.
//
// Calls provided:
//   kernel:   GetModuleHandleA
//   USER:     LoadIconA, LoadCursorA, RegisterClassA, UnregisterClassA, AdjustWindowRectEx,
//             CreateWindowExA, ShowWindow, SetForegroundWindow, SetFocus, DestroyWindow,
//             GetDC, ReleaseDC, MessageBoxA,
//             PeekMessageA, TranslateMessage, DispatchMessageA, DefWindowProcA, PostQuitMessage
//   GDI:      ChoosePixelFormat, SetPixelFormat, SwapBuffers
//   WGL:      wglCreateContext, wglMakeCurrent, wglDeleteContext; and wglGetCurrentContext, which
//             the program never calls: it is there for the tests, to see which context is current
//   entry:    the stand-in's main calls WinMain(GetModuleHandleA(NULL), NULL, "", SW_SHOWDEFAULT)
//             and exits with its result.
//
// Where the stand-in departs from or narrows Win32:
//   - WinMain's command line is always empty, whatever the program was started with.
//   - Messages the stand-in sends (WM_CREATE, WM_SIZE and WM_ACTIVATE as a window is made or
//     shown, WM_DESTROY, and those of DefWindowProcA below) run at once, inside the call that
//     sends them. Nothing can be posted: the queue holds input (keys and window events from the
//     back end) and the quit request, and PeekMessageA returns WM_QUIT, once asked for, before
//     any input, so a quit request is not held up behind a stream of keys. Window events
//     (activation, size, close) arrive as queued input, not as sent messages.
//   - PeekMessageA takes no window or range filter and always removes the message it returns:
//     its hWnd, wMsgFilterMin, wMsgFilterMax and wRemoveMsg are ignored.
//   - TranslateMessage produces no WM_CHAR; it only reports whether it was given a key message.
//   - DefWindowProcA handles three things and nothing else: WM_SYSCOMMAND with SC_CLOSE (its low
//     four bits ignored) sends WM_CLOSE; WM_CLOSE destroys the window; WM_SYSKEYDOWN of VK_F4
//     with Alt held (lParam bit 29), i.e. Alt+F4, sends WM_SYSCOMMAND with SC_CLOSE. Every other
//     message does nothing and returns 0, other system commands (SC_KEYMENU, SC_SCREENSAVE, ...)
//     and other system keys (F10, Alt alone) included: there is no window menu, no screen saver
//     and no moving or sizing by keys.
//   - Window classes are known by name only: an atom in place of a class name finds no class.
//   - AdjustWindowRectEx: a style with WS_THICKFRAME, WS_DLGFRAME or WS_BORDER gets an 8-pixel
//     frame on each side, and one with the whole of WS_CAPTION a 23-pixel caption above the
//     client area. There is no menu bar, so bMenu adds nothing; extended styles add nothing.
//   - CreateWindowExA makes top-level windows only: given a parent, it fails. ShowWindow sends
//     WM_ACTIVATE and WM_SIZE when it makes a hidden window visible, and nothing otherwise.
//   - GetDC always gives the window's own DC, whatever the class style.
//   - One pixel format (number 1): double-buffered RGBA, 32 colour bits with no alpha, 24 depth
//     and 8 stencil bits. ChoosePixelFormat gives it when it has everything the request asks
//     for and 0 otherwise, never a nearest match; SetPixelFormat takes only it.
//   - On the desktop wglMakeCurrent sets the swap interval to 0: SwapBuffers never waits for the
//     display's refresh, and nothing but drawing and swapping sets the frame rate. In a browser
//     SwapBuffers yields to the page until its next display frame, as the browser paces every page.
//   - SwapBuffers needs the DC's window to carry the current context; DestroyWindow releases a
//     context that is current on the window.
//   - Letter keys are mapped by their US-layout position.
//   - MessageBoxA offers one OK button and has no owner window, whatever it is given. It also
//     writes "caption: text" to stderr; without a display that line is all there is.
//
// Kept as Win32 has it although the native side may do otherwise: a key held while the focus
// leaves gets no key-up, then or when the focus comes back; a key held while its window is
// destroyed is released to the window that has the focus then.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WINAPI
#define CALLBACK
// GL/gl.h defines it too when it comes first.
#ifndef APIENTRY
#define APIENTRY
#endif

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;
typedef int LONG;
typedef unsigned int UINT;
typedef char CHAR;
typedef WORD ATOM;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef intptr_t LONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef CHAR *LPSTR;
typedef const CHAR *LPCSTR;
typedef void *LPVOID;

// Handles point at the stand-in's own objects; the brush and menu kinds are never made.
typedef struct StandinModule *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct StandinWindow *HWND;
typedef struct StandinDeviceContext *HDC;
typedef struct StandinContext *HGLRC;
typedef struct StandinIcon *HICON;
typedef struct StandinCursor *HCURSOR;
typedef struct StandinBrush *HBRUSH;
typedef struct StandinMenu *HMENU;

#define TRUE 1
#define FALSE 0

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKELONG(low, high) ((LONG)(((WORD)((DWORD_PTR)(low) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(high) & 0xffff))) << 16))
#define MAKEWPARAM(low, high) ((WPARAM)(DWORD)MAKELONG(low, high))
#define MAKELPARAM(low, high) ((LPARAM)(DWORD)MAKELONG(low, high))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef LRESULT(CALLBACK *WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA;

// WM_CREATE carries a pointer to one of these in lParam.
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA;

typedef struct tagPIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
} PIXELFORMATDESCRIPTOR;

#ifdef __cplusplus
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR must keep Win32's layout");
#else
_Static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "PIXELFORMATDESCRIPTOR must keep Win32's layout");
#endif

// Window messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCOMMAND 0x0112
#define WM_USER 0x0400

// System commands (WM_SYSCOMMAND wParam; the low four bits are the system's own).
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_SCREENSAVE 0xF140
#define SC_MONITORPOWER 0xF170

// WM_ACTIVATE low word.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE wParam.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// Virtual-key codes; letters and digits are their upper-case ASCII codes.
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B

// PeekMessageA wRemoveMsg: the stand-in always removes.
#define PM_REMOVE 0x0001

// MessageBoxA types and results.
#define MB_OK 0x00000000
#define MB_ICONHAND 0x00000010
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0
#define IDOK 1

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_OWNDC 0x0020

// Window styles.
#define WS_OVERLAPPED 0x00000000
#define WS_POPUP 0x80000000
#define WS_VISIBLE 0x10000000
#define WS_CLIPSIBLINGS 0x04000000
#define WS_CLIPCHILDREN 0x02000000
#define WS_BORDER 0x00800000
#define WS_DLGFRAME 0x00400000
#define WS_CAPTION 0x00C00000
#define WS_SYSMENU 0x00080000
#define WS_THICKFRAME 0x00040000
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_WINDOWEDGE 0x00000100
#define WS_EX_APPWINDOW 0x00040000

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// System resources for LoadIconA and LoadCursorA.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// Pixel format flags, types and layers.
#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_STEREO 0x00000002
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_DEPTH_DONTCARE 0x20000000
#define PFD_DOUBLEBUFFER_DONTCARE 0x40000000
#define PFD_STEREO_DONTCARE 0x80000000
#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
ATOM WINAPI RegisterClassA(const WNDCLASSA *lpWndClass);
BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                            int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam);
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
BOOL WINAPI SetForegroundWindow(HWND hWnd);
HWND WINAPI SetFocus(HWND hWnd);
BOOL WINAPI DestroyWindow(HWND hWnd);

HDC WINAPI GetDC(HWND hWnd);
int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR *ppfd);
BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR *ppfd);
BOOL WINAPI SwapBuffers(HDC hdc);

HGLRC WINAPI wglCreateContext(HDC hdc);
BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc);
BOOL WINAPI wglDeleteContext(HGLRC hglrc);
HGLRC WINAPI wglGetCurrentContext(void);

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL WINAPI TranslateMessage(const MSG *lpMsg);
LRESULT WINAPI DispatchMessageA(const MSG *lpMsg);
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int nExitCode);

// Defined by the program; the stand-in's entry calls it.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

#ifdef __cplusplus
}
#endif
