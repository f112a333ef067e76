// How long one idle pass of the main loop takes while the window is minimised: PeekMessageA
// finding the queue empty, the activity test, and ApplyHeldKeys with an arrow held. It runs
// against the real stand-in and a real window made by CreateRenderWindow, so it needs a display
// and qor.tga in the working directory. Beside it, the floor a bare SDL2 program pays for the
// same check: one SDL_PollEvent finding nothing.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>

#include "scene/key_state.h"
#include "shell/render_window.h"

namespace {

const Uint32 SETTLE_MILLISECONDS = 300;

// Dispatches what the window's creation queued, until nothing has come for a while.
void SettleMessages()
{
    MSG msg;
    Uint32 quietSince = SDL_GetTicks();
    while (SDL_GetTicks() - quietSince < SETTLE_MILLISECONDS) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            quietSince = SDL_GetTicks();
        }
    }
}

// The main loop's pass with the window minimised: nothing is drawn, the held keys still steer.
void IdlePassMinimised(benchmark::State &state)
{
    MSG msg;
    int64_t messages = 0;
    for (auto _ : state) {
        if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            ++messages;
            continue;
        }
        if (windowActive) {
            state.SkipWithError("the window became active: passes would draw");
            break;
        }
        ApplyHeldKeys();
    }
    state.counters["messages"] = static_cast<double>(messages);
}

void SdlPollEventEmpty(benchmark::State &state)
{
    SDL_Event event;
    int64_t events = 0;
    for (auto _ : state)
        events += SDL_PollEvent(&event);
    state.counters["events"] = static_cast<double>(events);
}

}  // namespace

// The link routes the program's message boxes here (--wrap): a failure still prints its line,
// but no dialog waits for a click nobody gives.
extern "C" int __wrap_MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "Error", text ? text : "");
    return IDOK;
}

BENCHMARK(IdlePassMinimised);
BENCHMARK(SdlPollEventEmpty);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!CreateRenderWindow("VELTA", 640, 480))
        return 1;
    SettleMessages();
    // No window manager under Xvfb minimises windows, so the flag the minimising sets is set here.
    windowActive = false;
    keyDown[KEY_UP] = true;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    keyDown[KEY_UP] = false;
    DestroyRenderWindow();
    return 0;
}
