// WebGL 1 contexts, each on its window's canvas, and the GL layer kept in step with the one
// current. A context never moves to another canvas: it is made on its window and used there.
#include "platform/src/web/events.h"
#include "platform/src/web/pacing.h"
#include "platform/src/web/window.h"

#include <gl_layer.h>

#include <emscripten.h>
#include <emscripten/html5.h>

#include <stdint.h>

struct BackendContext {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle;
    BackendWindow *window;
};

// A browser with WebGL switched off may lack even its interface, and then throws when asked for a
// context with attributes rather than giving none (WebKitGTK does).
EM_JS(int, BrowserHasWebgl, (), { return typeof WebGLRenderingContext !== "undefined"; });

namespace {

BackendContext *currentContext = NULL;

// The window comes by its number, which no later window takes. Returning true keeps the
// browser's offer to restore the context; the program does not wait for it (see events.cpp) but a
// restored canvas is not refused.
EM_BOOL OnContextLost(int, const void *, void *userData)
{
    BackendWindow *window = LiveWindowNumbered(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
    if (!window)
        return EM_TRUE;
    NoteContextLost(window);
    if (currentContext && currentContext->window == window)
        GlLayerContextLost();
    return EM_TRUE;
}

}  // namespace

BackendContext *BackendCreateContext(BackendWindow *window)
{
    if (!BrowserHasWebgl())
        return NULL;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // The one pixel format: no alpha, a depth and a stencil buffer, nothing the desktop lacks.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    // The GL layer needs no extension, and enabling each of the browser's costs a wait for the GPU
    // process: about 27 ms of a reloaded page's first frame in Chromium.
    attributes.enableExtensionsByDefault = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(window->selector, &attributes);
    if (handle <= 0)
        return NULL;
    void *number = reinterpret_cast<void *>(static_cast<intptr_t>(window->number));
    emscripten_set_webglcontextlost_callback(window->selector, number, EM_FALSE, OnContextLost);
    return new BackendContext{handle, window};
}

int BackendMakeCurrent(BackendWindow *window, BackendContext *context)
{
    if (!context) {
        if (currentContext)
            GlLayerContextLost();
        currentContext = NULL;
        return emscripten_webgl_make_context_current(0) == EMSCRIPTEN_RESULT_SUCCESS;
    }
    if (context->window != window || emscripten_webgl_make_context_current(context->handle) != EMSCRIPTEN_RESULT_SUCCESS)
        return 0;
    if (context == currentContext)
        return 1;
    // The layer follows one context: another one made current starts it afresh.
    if (currentContext)
        GlLayerContextLost();
    currentContext = context;
    if (!GlLayerContextCreated()) {
        GlLayerContextLost();
        currentContext = NULL;
        emscripten_webgl_make_context_current(0);
        return 0;
    }
    return 1;
}

void BackendDeleteContext(BackendContext *context)
{
    emscripten_webgl_destroy_context(context->handle);
    delete context;
}

void BackendSwapBuffers(BackendWindow *)
{
    // The browser presents what was drawn once the loop gives it its turn.
    NoteSwap();
    WaitForNextFrame();
}
