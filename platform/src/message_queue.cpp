/*
 * Holds input messages in arrival order, and a quit request apart from them as a flag and an exit
 * code. QueueInput appends, DropWindowMessages removes one window's messages, and TakeMessage
 * hands out one message per call, building WM_QUIT only at that moment. The state is shared by all
 * callers without a lock, so the calls belong on one thread.
 */
#include "platform/src/message_queue.h"

#include "platform/src/backend.h"

#include <algorithm>
#include <deque>

namespace {

std::deque<MSG> inputMessages;
int quitPosted = 0;
int quitExitCode = 0;

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time)
{
    MSG msg = {window, message, wParam, lParam, time, {0, 0}};
    return msg;
}

int TakeFirst(std::deque<MSG> &queue, MSG *msg)
{
    if (queue.empty())
        return 0;
    *msg = queue.front();
    queue.pop_front();
    return 1;
}

}  // namespace

void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time)
{
    inputMessages.push_back(MakeMessage(window, message, wParam, lParam, time));
}

void DropWindowMessages(HWND window)
{
    auto forWindow = [window](const MSG &msg) { return msg.hwnd == window; };
    inputMessages.erase(std::remove_if(inputMessages.begin(), inputMessages.end(), forWindow),
                        inputMessages.end());
}

int TakeMessage(MSG *msg)
{
    // A quit request overtakes input already waiting. That input stays queued and comes out on
    // later calls, because only the flag is cleared here.
    if (quitPosted) {
        *msg = MakeMessage(NULL, WM_QUIT, static_cast<WPARAM>(quitExitCode), 0, BackendTicks());
        quitPosted = 0;
        return 1;
    }
    return TakeFirst(inputMessages, msg);
}

void WINAPI PostQuitMessage(int nExitCode)
{
    // Asking again before the message is taken only replaces the exit code: codes 1 and then 2
    // give a single WM_QUIT carrying 2.
    quitPosted = 1;
    quitExitCode = nExitCode;
}

BOOL WINAPI TranslateMessage(const MSG *lpMsg)
{
    // No character messages are made; the result says whether this was a key message.
    return lpMsg && (lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_KEYUP ||
                     lpMsg->message == WM_SYSKEYDOWN || lpMsg->message == WM_SYSKEYUP);
}
