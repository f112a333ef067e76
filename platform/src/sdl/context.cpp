/*
 * Creates, binds and deletes GL contexts through SDL, and swaps a window's buffers. A new context
 * is not left current, so it has to go through BackendMakeCurrent before GL calls reach it.
 */
#include "platform/src/sdl/window.h"

struct BackendContext {
    SDL_GLContext sdlContext;
};

BackendContext *BackendCreateContext(BackendWindow *window)
{
    // Read before creation, which replaces both; they are put back even when creation fails.
    SDL_Window *previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SetPixelFormatAttributes();
    SDL_GLContext sdlContext = SDL_GL_CreateContext(window->sdlWindow);
    // SDL makes a new context current; the stand-in leaves the current one alone.
    SDL_GL_MakeCurrent(previousWindow, previousContext);
    return sdlContext ? new BackendContext{sdlContext} : NULL;
}

int BackendMakeCurrent(BackendWindow *window, BackendContext *context)
{
    // Without a context this unbinds the current one, and window is not read, so it may be NULL.
    if (!context)
        return SDL_GL_MakeCurrent(NULL, NULL) == 0;
    if (SDL_GL_MakeCurrent(window->sdlWindow, context->sdlContext) != 0)
        return 0;
    // The interval applies to the current context, so it is set after the bind. 0 means swaps do
    // not wait for the vertical retrace; a refusal by the driver does not fail the bind.
    SDL_GL_SetSwapInterval(0);
    return 1;
}

void BackendDeleteContext(BackendContext *context)
{
    SDL_GL_DeleteContext(context->sdlContext);
    delete context;
}

void BackendSwapBuffers(BackendWindow *window)
{
    SDL_GL_SwapWindow(window->sdlWindow);
}
