// Counts the frames of an SDL2 program, the program or its Linux peer, on X11 and on Wayland alike:
// preloaded, it stands in front of SDL_GL_SwapWindow, which both present every frame with, so that
// either is measured the same way and neither is changed.
#include "bench/frame/swap_report.h"

#include <dlfcn.h>

#include <cstdint>

struct SDL_Window;

namespace {

using SwapWindowFunction = void (*)(SDL_Window *);
using GetWindowIdFunction = uint32_t (*)(SDL_Window *);

GetStringFunction LookUpGetString()
{
    return reinterpret_cast<GetStringFunction>(dlsym(RTLD_DEFAULT, "glGetString"));
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window *window)
{
    static const auto realSwapWindow =
        reinterpret_cast<SwapWindowFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static const auto getWindowId = reinterpret_cast<GetWindowIdFunction>(dlsym(RTLD_NEXT, "SDL_GetWindowID"));
    realSwapWindow(window);
    CountSwap(getWindowId(window), LookUpGetString);
}
