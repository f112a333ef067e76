/*
 * Sets up and tears down a window with its own WGL context and reads back what was drawn in it.
 * CreateOffscreenContext fills the handles in the order window, device context, context, and
 * DestroyOffscreenContext undoes them in reverse. Reading works on whichever context is current in
 * the calling thread.
 */
#include "tests/windows/wgl_context.h"

#include <GL/gl.h>

#include "shell/pixel_format_request.h"

namespace {

const char WINDOW_CLASS[] = "VeltaTestContext";

bool RegisterContextClass()
{
    // The class stays registered for later contexts, as a second registration of the same name
    // would fail; a failed attempt is tried again next time.
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSA windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = WINDOW_CLASS;
    registered = RegisterClassA(&windowClass) != 0;
    return registered;
}

} // namespace

// On failure the handles made so far stay in offscreen, for DestroyOffscreenContext to release.
bool CreateOffscreenContext(OffscreenContext *offscreen, int width, int height)
{
    if (!RegisterContextClass())
        return false;
    offscreen->window = CreateWindowExA(0, WINDOW_CLASS, "context", WS_POPUP, 0, 0, width, height,
                                        nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (offscreen->window == nullptr)
        return false;
    offscreen->deviceContext = GetDC(offscreen->window);
    const int format = ChoosePixelFormat(offscreen->deviceContext, &pixelFormatRequest);
    // The format must be set before wglCreateContext, and a window's format can be set only once.
    if (format == 0 || !SetPixelFormat(offscreen->deviceContext, format, &pixelFormatRequest))
        return false;
    offscreen->context = wglCreateContext(offscreen->deviceContext);
    if (offscreen->context == nullptr)
        return false;
    if (!MakeOffscreenContextCurrent(offscreen))
        return false;
    glViewport(0, 0, width, height);
    return true;
}

bool MakeOffscreenContextCurrent(OffscreenContext *offscreen)
{
    return wglMakeCurrent(offscreen->deviceContext, offscreen->context) == TRUE;
}

void ReleaseCurrentContext()
{
    wglMakeCurrent(nullptr, nullptr);
}

void DestroyOffscreenContext(OffscreenContext *offscreen)
{
    // Each handle is checked and then cleared, so a half-made or already destroyed context can be
    // passed. The context must go before the device context and window it draws to.
    if (offscreen->context != nullptr) {
        if (wglGetCurrentContext() == offscreen->context)
            ReleaseCurrentContext();
        wglDeleteContext(offscreen->context);
        offscreen->context = nullptr;
    }
    if (offscreen->deviceContext != nullptr) {
        ReleaseDC(offscreen->window, offscreen->deviceContext);
        offscreen->deviceContext = nullptr;
    }
    if (offscreen->window != nullptr) {
        DestroyWindow(offscreen->window);
        offscreen->window = nullptr;
    }
}

Framebuffer ReadCurrentFramebuffer()
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Framebuffer image;
    image.width = viewport[2];
    image.height = viewport[3];
    image.rowOrder = RowOrder::BOTTOM_UP;
    // Four bytes per pixel: a 200x100 viewport takes 80000.
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Takes the frame as drawn, before any buffer swap.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}
