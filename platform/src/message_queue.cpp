#include "platform/src/message_queue.h"

#include "platform/src/sdl_events.h"
#include "platform/src/test_hook.h"
#include "platform/src/window.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

namespace {

// Bit 29 of a key message's lParam: Alt was held.
const LPARAM ALT_CONTEXT_BIT = LPARAM(1) << 29;
// The low four bits of a system command are the system's own.
const WPARAM SYSTEM_COMMAND_MASK = 0xFFF0;

// Sent messages never wait here: SendMessageA calls the window procedure at once.
std::deque<MSG> postedMessages;
std::deque<MSG> inputMessages;
int quitPosted = 0;
int quitExitCode = 0;

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time)
{
    MSG msg = {window, message, wParam, lParam, time, {0, 0}};
    return msg;
}

int MatchesFilter(const MSG &msg, HWND window, UINT filterMin, UINT filterMax)
{
    int windowFits = !window || msg.hwnd == window;
    int rangeFits = (filterMin == 0 && filterMax == 0) || (filterMin <= msg.message && msg.message <= filterMax);
    return windowFits && rangeFits;
}

int TakeFrom(std::deque<MSG> &queue, LPMSG lpMsg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (MatchesFilter(*it, window, filterMin, filterMax)) {
            *lpMsg = *it;
            if (removeMsg & PM_REMOVE)
                queue.erase(it);
            return 1;
        }
    }
    return 0;
}

}  // namespace

void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time)
{
    inputMessages.push_back(MakeMessage(window, message, wParam, lParam, time));
}

void DropWindowMessages(HWND window)
{
    auto forWindow = [window](const MSG &msg) { return msg.hwnd == window; };
    postedMessages.erase(std::remove_if(postedMessages.begin(), postedMessages.end(), forWindow),
                         postedMessages.end());
    inputMessages.erase(std::remove_if(inputMessages.begin(), inputMessages.end(), forWindow),
                        inputMessages.end());
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!lpMsg)
        return FALSE;
    PumpSdlEvents();
    if (TakeFrom(postedMessages, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg))
        return TRUE;
    if (quitPosted) {
        *lpMsg = MakeMessage(NULL, WM_QUIT, static_cast<WPARAM>(quitExitCode), 0, SDL_GetTicks());
        if (wRemoveMsg & PM_REMOVE)
            quitPosted = 0;
        return TRUE;
    }
    if (TakeFrom(inputMessages, lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg))
        return TRUE;
    RunIdleHook();
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG *lpMsg)
{
    // No character messages are made; the result says whether this was a key message.
    return lpMsg && (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_KEYUP ||
                     lpMsg->message == WM_SYSKEYDOWN || lpMsg->message == WM_SYSKEYUP);
}

LRESULT WINAPI DispatchMessageA(const MSG *lpMsg)
{
    if (!lpMsg)
        return 0;
    return SendMessageA(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (!FindLiveWindow(hWnd))
        return 0;
    switch (Msg) {
    case WM_SYSCOMMAND:
        if ((wParam & SYSTEM_COMMAND_MASK) == SC_CLOSE)
            SendMessageA(hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & ALT_CONTEXT_BIT))
            SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    return 0;
}

void WINAPI PostQuitMessage(int nExitCode)
{
    quitPosted = 1;
    quitExitCode = nExitCode;
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (CallFails(STANDIN_POST_MESSAGE))
        return FALSE;
    // NULL posts to the thread itself.
    if (hWnd && !FindLiveWindow(hWnd))
        return FALSE;
    postedMessages.push_back(MakeMessage(hWnd, Msg, wParam, lParam, SDL_GetTicks()));
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    StandinWindow *window = FindLiveWindow(hWnd);
    return window ? window->windowProc(hWnd, Msg, wParam, lParam) : 0;
}
