// Where the program's blocking loop gives the browser its turn. The loop never returns to the
// browser by itself: each wait below suspends it (Asyncify) until the browser wakes it again.
#pragma once

// After a swap: until the browser's next display frame, so that the frame just drawn is presented
// meanwhile and the loop runs at the display's rate. A hidden page has no display frames: a wait
// under way when the page is hidden ends then, so that the program can learn that it is minimised;
// one begun on a hidden page lasts until the page shows again.
// On a page that asks for it (velta.html?unpaced), only until the browser has had its turn, as the
// desktop's loop runs: as fast as the browser allows, the browser presenting the last frame drawn
// whenever it draws the page. A page hidden meanwhile is heard as an event in that turn.
void WaitForNextFrame();

// Until the browser's next turn, or sooner once an event comes: for a loop that draws nothing.
void WaitForEvents();

// Ends a WaitForEvents early; called when an event comes.
void WakeWaitingLoop();
