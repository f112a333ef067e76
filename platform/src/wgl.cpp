#include "platform/src/wgl.h"

#include "platform/src/backend.h"
#include "platform/src/window.h"

#include <algorithm>
#include <vector>

struct StandinContext {
    BackendContext *native;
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
    BackendMakeCurrent(NULL, NULL);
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
    StandinWindow *window = FindWindowOfDc(hdc);
    if (!window || !window->pixelFormat)
        return NULL;
    BackendContext *native = BackendCreateContext(window->native);
    if (!native)
        return NULL;
    StandinContext *context = new StandinContext{native};
    liveContexts.push_back(context);
    return context;
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc)
{
    if (!hglrc) {
        ReleaseCurrent();
        return TRUE;
    }
    StandinContext *context = FindLiveContext(hglrc);
    StandinWindow *window = FindWindowOfDc(hdc);
    // With one pixel format, every window that has it set suits every context.
    if (!context || !window || !window->pixelFormat)
        return FALSE;
    if (!BackendMakeCurrent(window->native, context->native))
        return FALSE;
    currentContext = context;
    currentWindow = window;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC hglrc)
{
    StandinContext *context = FindLiveContext(hglrc);
    if (!context)
        return FALSE;
    if (context == currentContext)
        ReleaseCurrent();
    BackendDeleteContext(context->native);
    liveContexts.erase(std::find(liveContexts.begin(), liveContexts.end(), context));
    delete context;
    return TRUE;
}

HGLRC WINAPI wglGetCurrentContext(void)
{
    return currentContext;
}
