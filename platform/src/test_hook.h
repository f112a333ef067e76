// What the stand-in's calls ask of the test hook.
#pragma once

#include <standin_testing.h>

// 1 when the test asked for this call to fail now.
int CallFails(StandinCall call);

// 1 when the box was recorded for a test and is not to be shown.
int MessageBoxRecorded(LPCSTR text, LPCSTR caption, UINT type);

// Runs the test's idle hook, if any, when PeekMessageA finds nothing to return.
void RunIdleHook();
