// The page's events, kept as they come and handed to the stand-in when it pumps.
#pragma once

#include "platform/src/backend.h"

// Starts listening to the page's keys, focus and visibility, and to the page's requests.
void ListenToPage();

// Stops listening, as the program ends.
void StopListeningToPage();

// Notes that the browser took this window's context; the next pump answers it.
void NoteContextLost(BackendWindow *window);

// Notes a swap, after which the loop has had its turn to wait.
void NoteSwap();
