#include "platform/src/wgl.h"

#include "platform/src/pixel_format.h"
#include "platform/src/test_hook.h"
#include "platform/src/window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

struct StandinContext {
    SDL_GLContext sdlContext;
};

namespace {

std::vector<StandinContext *> liveContexts;
HGLRC currentContext = NULL;
HWND currentWindow = NULL;

StandinContext *FindLiveContext(HGLRC handle)
{
    if (!handle)
        return NULL;
    return std::find(liveContexts.begin(), liveContexts.end(), handle) != liveContexts.end() ? handle : NULL;
}

void ReleaseCurrent()
{
    SDL_GL_MakeCurrent(NULL, NULL);
    currentContext = NULL;
    currentWindow = NULL;
}

}  // namespace

void ReleaseContextOfWindow(HWND window)
{
    if (currentContext && currentWindow == window)
        ReleaseCurrent();
}

int ContextIsCurrentOn(HWND window)
{
    return currentContext && currentWindow == window;
}

HGLRC WINAPI wglCreateContext(HDC hdc)
{
    if (CallFails(STANDIN_CREATE_CONTEXT))
        return NULL;
    StandinWindow *window = FindWindowOfDc(hdc);
    if (!window || !window->pixelFormat)
        return NULL;
    SDL_Window *previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SetPixelFormatAttributes();
    SDL_GLContext sdlContext = SDL_GL_CreateContext(window->sdlWindow);
    // SDL makes a new context current; WGL leaves the current one alone.
    SDL_GL_MakeCurrent(previousWindow, previousContext);
    if (!sdlContext)
        return NULL;
    StandinContext *context = new StandinContext{sdlContext};
    liveContexts.push_back(context);
    return context;
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc)
{
    if (CallFails(STANDIN_MAKE_CURRENT))
        return FALSE;
    if (!hglrc) {
        ReleaseCurrent();
        return TRUE;
    }
    StandinContext *context = FindLiveContext(hglrc);
    StandinWindow *window = FindWindowOfDc(hdc);
    // With one pixel format, every window that has it set suits every context.
    if (!context || !window || !window->pixelFormat)
        return FALSE;
    if (SDL_GL_MakeCurrent(window->sdlWindow, context->sdlContext) != 0)
        return FALSE;
    // Unpaced: nothing but drawing and swapping sets the frame rate.
    SDL_GL_SetSwapInterval(0);
    currentContext = context;
    currentWindow = window;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC hglrc)
{
    if (CallFails(STANDIN_DELETE_CONTEXT))
        return FALSE;
    StandinContext *context = FindLiveContext(hglrc);
    if (!context)
        return FALSE;
    if (context == currentContext)
        ReleaseCurrent();
    SDL_GL_DeleteContext(context->sdlContext);
    liveContexts.erase(std::find(liveContexts.begin(), liveContexts.end(), context));
    delete context;
    return TRUE;
}

HGLRC WINAPI wglGetCurrentContext(void)
{
    return currentContext;
}
