// The page is the display: it is always there once the program runs in it.
#include "platform/src/web/events.h"

#include <emscripten.h>

namespace {

int started = 0;

}  // namespace

int BackendStart()
{
    if (!started)
        ListenToPage();
    started = 1;
    return 1;
}

int BackendIsUp()
{
    return started;
}

DWORD BackendTicks()
{
    return static_cast<DWORD>(emscripten_get_now());
}
