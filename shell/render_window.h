// The render window, its device and rendering contexts, and its window procedure.
#pragma once

#include <windows.h>

// Process-wide handles of the one render window; null while there is none.
extern HINSTANCE moduleHandle;
extern HWND windowHandle;
extern HDC deviceContext;
extern HGLRC renderContext;

extern const char WINDOW_CLASS_NAME[];

// False while the window is minimised; the main loop draws only while it is true.
extern bool windowActive;

// 1 when the window stands with a current rendering context and the scene is set up. On 0 the
// failure has been reported and, after class registration, torn down.
int CreateRenderWindow(const char *title, int width, int height);

// Releases whatever CreateRenderWindow acquired, in reverse order; safe in any state.
void DestroyRenderWindow();

LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
