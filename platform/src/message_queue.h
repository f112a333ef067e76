// What the rest of the stand-in puts into and takes out of the thread's message queue.
#pragma once

#include <windows.h>

// Queues an input message (translated from SDL), retrieved after posted messages and WM_QUIT.
void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time);

// Drops every queued message for a window that is going away.
void DropWindowMessages(HWND window);
