/*
 * Runs an OpenGL context whose colour buffer is a vector owned by OffscreenContext. Creating a
 * context also makes it current, and ReadCurrentFramebuffer then copies out whichever context is
 * current, so switching contexts changes what it reads.
 */
#include "tests/support/osmesa_context.h"

bool CreateOffscreenContext(OffscreenContext *offscreen, int width, int height)
{
    offscreen->context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
    if (offscreen->context == nullptr)
        return false;
    offscreen->width = width;
    offscreen->height = height;
    // Mesa renders straight into this storage, so the vector must not be resized while the context
    // is current.
    offscreen->colourBuffer.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return MakeOffscreenContextCurrent(offscreen);
}

bool MakeOffscreenContextCurrent(OffscreenContext *offscreen)
{
    return OSMesaMakeCurrent(offscreen->context, offscreen->colourBuffer.data(), GL_UNSIGNED_BYTE,
                             offscreen->width, offscreen->height) == GL_TRUE;
}

void ReleaseCurrentContext()
{
    OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
}

void DestroyOffscreenContext(OffscreenContext *offscreen)
{
    if (offscreen->context == nullptr)
        return;
    // Unbinds first, so that the thread keeps no pointer to the destroyed context or the cleared
    // buffer.
    if (OSMesaGetCurrentContext() == offscreen->context)
        ReleaseCurrentContext();
    OSMesaDestroyContext(offscreen->context);
    offscreen->context = nullptr;
    offscreen->colourBuffer.clear();
}

Framebuffer ReadCurrentFramebuffer()
{
    GLint width = 0;
    GLint height = 0;
    OSMesaGetIntegerv(OSMESA_WIDTH, &width);
    OSMesaGetIntegerv(OSMESA_HEIGHT, &height);
    Framebuffer image;
    image.width = width;
    image.height = height;
    image.rowOrder = RowOrder::BOTTOM_UP;
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    glFinish();
    // Keeps rows tightly packed: with an alignment of 8, a 3-pixel row of 12 bytes would take 16.
    // The setting stays in the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}
