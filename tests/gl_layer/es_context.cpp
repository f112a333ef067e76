#include "tests/gl_layer/es_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdlib>

namespace {

EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;
int surfaceWidth = 0;
int surfaceHeight = 0;

bool Fail(const char *step, std::string *error)
{
    *error = std::string(step) + " failed, EGL error 0x" + std::to_string(eglGetError());
    return false;
}

} // namespace

bool CreateEsContext(int width, int height, std::string *error)
{
    // The display stays initialised for the whole process: terminating it unloads Mesa's driver,
    // which leaves the leak checker stacks it cannot name.
    if (display == EGL_NO_DISPLAY) {
        // No shader cache: its writer thread, still at work as the test ends, can crash the leak
        // checker's stop of the threads on two cores; and a test has no business in the user's cache.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        display =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY)
            return Fail("eglGetPlatformDisplay", error);
        if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
            return Fail("eglInitialize", error);
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,    EGL_PBUFFER_BIT,   EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,  EGL_RED_SIZE,      8,
                                       EGL_GREEN_SIZE,      8,                 EGL_BLUE_SIZE,
                                       8,                   EGL_ALPHA_SIZE,    8,
                                       EGL_DEPTH_SIZE,      16,                EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE ||
        configCount == 0)
        return Fail("eglChooseConfig", error);
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
        return Fail("eglCreatePbufferSurface", error);
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
        return Fail("eglBindAPI", error);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return Fail("eglCreateContext", error);
    if (eglMakeCurrent(display, surface, surface, context) != EGL_TRUE)
        return Fail("eglMakeCurrent", error);
    surfaceWidth = width;
    surfaceHeight = height;
    return true;
}

void DestroyEsContext()
{
    if (display == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT)
        eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(display, surface);
    surface = EGL_NO_SURFACE;
    context = EGL_NO_CONTEXT;
}

Framebuffer ReadEsFramebuffer()
{
    Framebuffer image;
    image.width = surfaceWidth;
    image.height = surfaceHeight;
    image.rowOrder = RowOrder::BOTTOM_UP;
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}
