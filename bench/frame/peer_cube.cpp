// The peer of the frame-loop and start-up benchmarks: the program's cube on a bare SDL2 window,
// as a programmer would write it without the Win32 stand-in, asking SDL for the same pixel format
// the stand-in gives the program. It draws with the scene library
// itself, so that only the window layer differs from the program: the same window, pixel format
// and swap interval that the stand-in realises for the program, the same calls in the same
// order, and an unpaced loop that polls SDL's events and draws a frame on every pass. F1 makes
// the window and its context anew, as the program does, so that their memory can be compared.
// Escape or closing the window ends it. Run it in a folder that holds qor.tga.
// Usage: peer_cube [X]   the window's left edge, right of the program's window unless given; the
// title, "VELTA peer at X", tells the copies apart.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "scene/scene.h"

namespace {

const int CLIENT_WIDTH = 640;
const int CLIENT_HEIGHT = 480;
// Right of the program's window, so that neither covers the other while both run.
const int DEFAULT_WINDOW_X = 700;

int windowX = DEFAULT_WINDOW_X;
char windowTitle[64];

// The stand-in's one format: double-buffered RGB, 8 bits a channel, no alpha, 24 depth and 8
// stencil bits.
const int CHANNEL_BITS = 8;
const int DEPTH_BITS = 24;
const int STENCIL_BITS = 8;

SDL_Window *window = NULL;
SDL_GLContext context = NULL;

int Fail(const char *what)
{
    std::fprintf(stderr, "peer_cube: %s: %s\n", what, SDL_GetError());
    return 0;
}

// The window, its context and the scene, in the order the program's window creation takes.
int OpenWindow()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, CHANNEL_BITS);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, CHANNEL_BITS);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, CHANNEL_BITS);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, DEPTH_BITS);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, STENCIL_BITS);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow(windowTitle, windowX, 0, CLIENT_WIDTH, CLIENT_HEIGHT,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window)
        return Fail("window");
    context = SDL_GL_CreateContext(window);
    if (!context)
        return Fail("context");
    SDL_GL_SetSwapInterval(0);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);

    ResizeScene(CLIENT_WIDTH, CLIENT_HEIGHT);
    if (!InitScene()) {
        std::fprintf(stderr, "peer_cube: cannot load qor.tga\n");
        return 0;
    }
    return 1;
}

void CloseWindow()
{
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    context = NULL;
    window = NULL;
}

enum LoopRequest { KEEP_RUNNING, QUIT, RECREATE };

LoopRequest HandleEvents()
{
    SDL_Event event;
    LoopRequest request = KEEP_RUNNING;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT)
            request = QUIT;
        else if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
            request = QUIT;
        else if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F1 && request != QUIT)
            request = RECREATE;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
            request = QUIT;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            ResizeScene(event.window.data1, event.window.data2);
    }
    return request;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        windowX = std::atoi(argv[1]);
    std::snprintf(windowTitle, sizeof windowTitle, "VELTA peer at %d", windowX);
    // As the stand-in starts video: signals keep their default effect, X11 and nothing else.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail("video");
        return 1;
    }
    int status = OpenWindow() ? 0 : 1;
    while (status == 0) {
        LoopRequest request = HandleEvents();
        if (request == QUIT)
            break;
        if (request == RECREATE) {
            CloseWindow();
            if (!OpenWindow()) {
                status = 1;
                break;
            }
        }
        DrawScene();
        SDL_GL_SwapWindow(window);
    }
    CloseWindow();
    SDL_Quit();
    return status;
}
