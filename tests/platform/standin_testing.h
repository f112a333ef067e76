// Test hooks of the Win32 stand-in, in the tests' build only: linking the standin_testing library
// routes the stand-in's calls through it at link time (ld's --wrap), so that a test can make them
// fail, record message boxes, run code on every idle pass and push keys. The program has none of it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Stand-in calls that can be made to fail.
enum StandinCall {
    STANDIN_GET_MODULE_HANDLE,
    STANDIN_LOAD_ICON,
    STANDIN_LOAD_CURSOR,
    STANDIN_REGISTER_CLASS,
    STANDIN_UNREGISTER_CLASS,
    STANDIN_ADJUST_WINDOW_RECT,
    STANDIN_CREATE_WINDOW,
    STANDIN_SHOW_WINDOW,
    STANDIN_SET_FOREGROUND_WINDOW,
    STANDIN_SET_FOCUS,
    STANDIN_DESTROY_WINDOW,
    STANDIN_GET_DC,
    STANDIN_RELEASE_DC,
    STANDIN_CHOOSE_PIXEL_FORMAT,
    STANDIN_SET_PIXEL_FORMAT,
    STANDIN_SWAP_BUFFERS,
    STANDIN_CREATE_CONTEXT,
    STANDIN_MAKE_CURRENT,
    STANDIN_DELETE_CONTEXT,
    STANDIN_CALL_COUNT
};

// The nth call of `call` from now on (1: the next one) fails as in Win32, returning
// NULL/0/FALSE without any effect; later calls succeed again. One pending fault per call. Only
// calls from outside the stand-in fail: the stand-in's calls to itself are not wrapped.
void StandinFailCall(StandinCall call, int nth);
void StandinClearFaults();

struct StandinMessageBox {
    std::string text;
    std::string caption;
    UINT type;
};

// While on, MessageBoxA still writes its stderr line but records the box instead of showing it.
void StandinRecordMessageBoxes(int on);
// The boxes recorded so far, oldest first; the record is emptied.
std::vector<StandinMessageBox> StandinTakeMessageBoxes();

int StandinIsWindow(HWND window);

// Queues a message for a live window as input from the system, as the back end's delivery does:
// retrieved after a quit request, in the order queued. 1 when queued, 0 for a dead window.
int StandinQueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Delivers a key to the window as the back end delivers a real one, with the scan code of the
// back end's key table, so that it becomes the same message. A pushed VK_MENU counts as Alt held
// for the keys pushed after it. Unknown keys and dead windows get nothing.
void StandinPushKey(HWND window, UINT virtualKey, int down);

// Called whenever PeekMessageA finds the queue empty, i.e. once per idle pass of a message loop,
// so that a test can script what happens pass by pass while the real loop runs. NULL removes it.
void StandinSetIdleHook(void (*hook)());
