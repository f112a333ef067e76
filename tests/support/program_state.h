// The scene's process-wide state back at its values at program start, so that a test does not
// inherit what an earlier one left: angles, speeds, texture name, held keys and lighting.
#pragma once

void ResetProgramState();
