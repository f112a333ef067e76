// The OpenGL ES calls made in the test program, by name and in order. The program is linked so
// that every OpenGL ES function the GL layer calls reaches a recording wrapper first
// (record_es_calls.cmake lists them for the linker).
#pragma once

#include <string>
#include <vector>

void ClearEsCalls();

// Every call since the last ClearEsCalls.
const std::vector<std::string> &EsCalls();
