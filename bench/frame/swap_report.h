// The report of a frame counter preloaded into a program: swap_counter_sdl.cpp counts the frames
// of SDL programs (the program and the Linux peer), swap_counter_glx.cpp those Wine presents.
// Each appends lines to the file named by SWAP_COUNTER_FILE:
//   exec NS                  the launcher's clock just before it started the program, from
//                            SWAP_COUNTER_EXEC_NS
//   renderer TEXT            the OpenGL renderer string, at the first swap
//   version TEXT             the OpenGL version string, at the first swap
//   window ID SWAPS NS HEAP  the first swap into each window or drawable (a new one after every
//                            re-creation), with the bytes the C library's heap has handed out
//   swaps SWAPS NS           the first swap after every SWAP_COUNTER_PERIOD_MS milliseconds
// SWAPS counts the swaps so far, this one included. NS is CLOCK_MONOTONIC in nanoseconds, read
// when the real swap has returned, i.e. when the frame has been handed to the X server or the
// Wayland compositor.
// With SWAP_COUNTER_TALLY naming a file, its first 8 bytes hold the swaps so far as an unsigned
// 64-bit number in the machine's byte order, rewritten at every swap without a system call: read
// while the program is stopped, it is exact.
#pragma once

using GetStringFunction = const unsigned char *(*)(unsigned);
using GetStringLookUp = GetStringFunction (*)();

// Counts one swap, just returned, into the window or drawable with that id. At the first swap
// only, lookUp finds glGetString (or null), which reads the OpenGL strings of the context current
// then: a look-up on every swap would add to the frames measured.
void CountSwap(unsigned long window, GetStringLookUp lookUp);
