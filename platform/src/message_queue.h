// The thread's message queue. Sent messages never wait here: SendMessageA calls the window
// procedure at once.
#pragma once

#include <windows.h>

// Queues a posted message (NULL: for the thread itself).
void QueuePosted(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues an input message (delivered by the back end), retrieved after posted messages and WM_QUIT.
void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time);

// Drops every queued message for a window that is going away.
void DropWindowMessages(HWND window);

// Removes the next message into *msg: a posted one, else WM_QUIT once asked for, else input.
// 0 when the queue is empty.
int TakeMessage(MSG *msg);
