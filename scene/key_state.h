// The table of held keys and the steering it drives, once per idle pass of the main loop.
#pragma once

#include <cstdint>

// Windows virtual-key codes of the keys the steering reads (the scene knows nothing of Win32).
// Named apart from Win32's VK_ macros so that code seeing both headers compiles.
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;
constexpr int KEY_L = 'L';

// Change of a speed, in degrees per frame, on every pass its arrow key is held.
constexpr float SPEED_STEP = 0.001f;

// Indexed by virtual-key code; true from a key's key-down message until its key-up message.
extern bool keyDown[256];

// The lighting state last applied, and the latch that makes one press of L toggle it once.
extern int32_t lightingOn;
extern int32_t lightKeyLatched;

// Steers the speeds from held arrows and toggles GL_LIGHTING in the current context on L.
void ApplyHeldKeys();
