// SDL's video subsystem: started on first need, kept until the entry shuts SDL down.
#pragma once

// 1 when video runs on a real windowing driver (X11 or Wayland); 0 when none can be reached.
int StartVideo();

int VideoIsUp();
