// The thread's message queue: input the back end delivered, and the quit request. Messages the
// stand-in sends itself never wait here: they go to the window procedure at once.
#pragma once

#include <windows.h>

// Queues an input message (delivered by the back end), retrieved after WM_QUIT.
void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time);

// Drops every queued message for a window that is going away.
void DropWindowMessages(HWND window);

// Removes the next message into *msg: WM_QUIT once asked for, else input.
// 0 when the queue is empty.
int TakeMessage(MSG *msg);
