// A private Xvfb for tests that need a real X server, started by scripts/private-xserver.sh as
// every test and script starts one. Most test programs get theirs from xvfb_main.cpp.
#pragma once

#include <string>

// Starts Xvfb (1280x1024, 24-bit), waits until it accepts connections and points DISPLAY at
// it. Returns the display name, or "" when no server could be started. Call it from the main
// thread: the server is stopped when that thread ends, even if StopXvfb is never reached.
std::string StartXvfb();

// Stops the server StartXvfb started and restores DISPLAY; does nothing when none runs.
void StopXvfb();
