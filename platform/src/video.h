// SDL's video subsystem: started on first need and kept for the life of the process, so that
// re-creating the window (F1) never restarts it.
#pragma once

// 1 when video runs on a real windowing driver (X11 or Wayland); 0 when none can be reached.
int StartVideo();

int VideoIsUp();
