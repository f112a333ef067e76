// Rendering-context state the window and DC calls consult.
#pragma once

#include <windows.h>

// Makes no context current if the current one is current on this window.
void ReleaseContextOfWindow(HWND window);

int ContextIsCurrentOn(HWND window);
