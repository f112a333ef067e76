// The one place where SDL events become window messages.
#pragma once

// Translates every pending SDL event into queued input; does nothing before video is up.
void PumpSdlEvents();
