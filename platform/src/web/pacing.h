// Where the program's blocking loop gives the browser its turn. The loop never returns to the
// browser by itself: each wait below suspends it (Asyncify) until the browser wakes it again.
#pragma once

// Until the browser's next display frame: the frame just drawn is presented meanwhile, and the
// loop runs at the display's rate. A hidden page has no display frames: a wait under way when the
// page is hidden ends then, so that the program can learn that it is minimised; one begun on a
// hidden page lasts until the page shows again.
void WaitForNextFrame();

// Until the browser's next turn, or sooner once an event comes: for a loop that draws nothing.
void WaitForEvents();

// Ends a WaitForEvents early; called when an event comes.
void WakeWaitingLoop();
