// Device contexts, pixel formats and WGL contexts over SDL's GL, checked with real Mesa
// rendering into real X windows.
#include "tests/platform/standin_fixture.h"

#include <GL/gl.h>
#include <X11/Xutil.h>

namespace {

using GlTest = StandinTest;

// A window's device context is one fixed handle: asking again, even after a release, gives the
// same one. A release counts only for the matching window, and once the window is destroyed its
// handle is refused everywhere.
TEST_F(GlTest, EachWindowHasItsOwnDeviceContext)
{
    HWND first = CreateTestWindow("first dc");
    HWND second = CreateTestWindow("second dc");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    HDC firstDc = GetDC(first);
    HDC secondDc = GetDC(second);
    ASSERT_NE(firstDc, nullptr);
    ASSERT_NE(secondDc, nullptr);
    EXPECT_NE(firstDc, secondDc);
    EXPECT_EQ(GetDC(first), firstDc);
    EXPECT_EQ(ReleaseDC(first, firstDc), 1);
    EXPECT_EQ(GetDC(first), firstDc);
    EXPECT_EQ(ReleaseDC(first, secondDc), 0);
    EXPECT_EQ(ReleaseDC(first, NULL), 0);
    EXPECT_EQ(ReleaseDC(NULL, firstDc), 0);
    EXPECT_EQ(GetDC(NULL), nullptr);
    ASSERT_TRUE(DestroyWindow(first));
    EXPECT_EQ(ReleaseDC(first, firstDc), 0);
    EXPECT_EQ(ChoosePixelFormat(firstDc, nullptr), 0);
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    // The request is a valid one here, so only the dead device context can be the cause of the 0.
    EXPECT_EQ(ChoosePixelFormat(firstDc, &request), 0);
    EXPECT_FALSE(SetPixelFormat(firstDc, 1, &request));
    EXPECT_EQ(wglCreateContext(firstDc), nullptr);
}

// `change` edits a fresh copy of the program's request. `expected` is the index of the only
// format, 1, or 0 when the request cannot be met.
struct FormatCase {
    const char *name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(PIXELFORMATDESCRIPTOR &request);
    int expected;
};

// Each case changes little in a request that is known to pass, so a 0 can be put down to that
// change. Sizes are minimums: 24 colour bits pass and 48 do not. A DONTCARE flag cancels its
// demand, as the stereo pair shows.
TEST_F(GlTest, ChoosePixelFormatGivesTheOneFormatWhenItMeetsTheRequest)
{
    const FormatCase cases[] = {
        {"the program's request", [](PIXELFORMATDESCRIPTOR &) {}, 1},
        {"no depth asked", [](PIXELFORMATDESCRIPTOR &r) { r.cDepthBits = 0; }, 1},
        {"24 colour bits", [](PIXELFORMATDESCRIPTOR &r) { r.cColorBits = 24; }, 1},
        {"single buffering not asked", [](PIXELFORMATDESCRIPTOR &r) { r.dwFlags &= ~PFD_DOUBLEBUFFER; }, 1},
        {"buffering left open",
         [](PIXELFORMATDESCRIPTOR &r) { r.dwFlags = PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER_DONTCARE; }, 1},
        {"with alpha", [](PIXELFORMATDESCRIPTOR &r) { r.cAlphaBits = 8; }, 0},
        {"32 depth bits", [](PIXELFORMATDESCRIPTOR &r) { r.cDepthBits = 32; }, 0},
        {"32 depth bits, depth left open",
         [](PIXELFORMATDESCRIPTOR &r) {
             // The same 32 bits fail in the case above; here the flag makes the depth irrelevant.
             r.cDepthBits = 32;
             r.dwFlags |= PFD_DEPTH_DONTCARE;
         },
         1},
        {"48 colour bits", [](PIXELFORMATDESCRIPTOR &r) { r.cColorBits = 48; }, 0},
        {"16 alpha bits", [](PIXELFORMATDESCRIPTOR &r) { r.cAlphaBits = 16; }, 0},
        {"16 stencil bits", [](PIXELFORMATDESCRIPTOR &r) { r.cStencilBits = 16; }, 0},
        {"accumulation buffer", [](PIXELFORMATDESCRIPTOR &r) { r.cAccumBits = 32; }, 0},
        {"aux buffer", [](PIXELFORMATDESCRIPTOR &r) { r.cAuxBuffers = 1; }, 0},
        {"colour index", [](PIXELFORMATDESCRIPTOR &r) { r.iPixelType = PFD_TYPE_COLORINDEX; }, 0},
        {"stereo", [](PIXELFORMATDESCRIPTOR &r) { r.dwFlags |= PFD_STEREO; }, 0},
        {"stereo left open", [](PIXELFORMATDESCRIPTOR &r) { r.dwFlags |= PFD_STEREO | PFD_STEREO_DONTCARE; }, 1},
        {"bitmap", [](PIXELFORMATDESCRIPTOR &r) { r.dwFlags |= PFD_DRAW_TO_BITMAP; }, 0},
        {"GDI", [](PIXELFORMATDESCRIPTOR &r) { r.dwFlags |= PFD_SUPPORT_GDI; }, 0},
    };
    HWND window = CreateTestWindow("choose");
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);
    for (const FormatCase &c : cases) {
        // Built anew for each case, so the changes do not pile up.
        PIXELFORMATDESCRIPTOR request = ProgramRequest();
        c.change(request);
        EXPECT_EQ(ChoosePixelFormat(dc, &request), c.expected) << c.name;
    }
}

// Index 1 is the only one accepted, with 0 and 2 tried on either side of it. The refusals must
// leave the window unset, and setting the same format twice is allowed.
TEST_F(GlTest, OnlyTheOneFormatCanBeSet)
{
    HWND window = CreateTestWindow("set once");
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    // No format is set yet, so there is nothing to make a context for.
    EXPECT_EQ(wglCreateContext(dc), nullptr);
    EXPECT_FALSE(SetPixelFormat(dc, 0, &request));
    EXPECT_FALSE(SetPixelFormat(dc, 2, &request));
    ASSERT_TRUE(SetPixelFormat(dc, 1, &request));
    EXPECT_TRUE(SetPixelFormat(dc, 1, &request));
    EXPECT_FALSE(SetPixelFormat(NULL, 1, &request));
}

// Makes the window ready to draw, as the shell does; the context current.
HGLRC MakeCurrentContext(HWND window)
{
    // The order matters: a context can be created only once the window has its format. NULL means
    // that a step failed; otherwise the caller owns the context and deletes it.
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    if (!SetPixelFormat(dc, 1, &request))
        return NULL;
    HGLRC context = wglCreateContext(dc);
    if (!context || !wglMakeCurrent(dc, context))
        return NULL;
    return context;
}

// Goes through the whole setup one call at a time, checking each result, then asks GL itself what
// it was given.
TEST_F(GlTest, ProgramFormatGivesACurrentDoubleBufferedContextWithDepth)
{
    HWND window = CreateTestWindow("double buffered");
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    int format = ChoosePixelFormat(dc, &request);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(SetPixelFormat(dc, format, &request));
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    // Creating a context does not make it current.
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    EXPECT_EQ(wglGetCurrentContext(), context);

    GLint depthBits = 0;
    GLint redBits = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    // More depth than 16 bits is fine, but the colour depth must be exact.
    EXPECT_GE(depthBits, 16);
    EXPECT_EQ(redBits, 8);
    EXPECT_EQ(doubleBuffered, GL_TRUE);
    // Shows that the queries above were accepted, so their values mean something.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_TRUE(wglMakeCurrent(NULL, NULL));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_TRUE(wglDeleteContext(context));
}

// Deleting needs no wglMakeCurrent(NULL, NULL) first. Afterwards the handle is dead: it cannot be
// deleted again or made current, and with no context current there is nothing to swap.
TEST_F(GlTest, DeletingTheCurrentContextReleasesItFirst)
{
    HWND window = CreateTestWindow("delete current");
    ASSERT_NE(window, nullptr);
    HGLRC context = MakeCurrentContext(window);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglDeleteContext(context));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(wglDeleteContext(context));
    EXPECT_FALSE(wglMakeCurrent(GetDC(window), context));
    EXPECT_FALSE(SwapBuffers(GetDC(window)));
}

TEST_F(GlTest, ContextNeedsAWindowWithThePixelFormatSet)
{
    HWND first = CreateTestWindow("format set");
    HWND other = CreateTestWindow("format not set");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    // Made with the first window's format, and current there when the other window is tried.
    HGLRC context = MakeCurrentContext(first);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(wglMakeCurrent(GetDC(other), context));
    // A failed attempt changes nothing.
    EXPECT_EQ(wglGetCurrentContext(), context);
    // A window handle passed as a context. It must be refused as unknown, not taken as a request
    // to release the current context.
    EXPECT_FALSE(wglMakeCurrent(NULL, reinterpret_cast<HGLRC>(first)));
    EXPECT_EQ(wglGetCurrentContext(), context);
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    // The format was all that was missing: the same context now works with a window it was not
    // created for.
    ASSERT_TRUE(SetPixelFormat(GetDC(other), 1, &request));
    EXPECT_TRUE(wglMakeCurrent(GetDC(other), context));
    EXPECT_TRUE(wglDeleteContext(context));
}

// The colour at the middle of an X window, as the X server has it.
unsigned long CentrePixel(Display *display, Window window)
{
    // One pixel at the centre of a 640 by 480 window. If the read fails the result is 0, which is
    // black and matches neither colour the swap test waits for.
    XImage *image = XGetImage(display, window, 320, 240, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Keeps the 24 colour bits and drops whatever the server has above them.
    return pixel & 0xFFFFFF;
}

TEST_F(GlTest, SwapBuffersPutsTheFrameOnScreen)
{
    HWND window = CreateTestWindow("swapped");
    ASSERT_NE(window, nullptr);
    // An X window's contents can be read back only while it is mapped.
    ShowWindow(window, SW_SHOW);
    HGLRC context = MakeCurrentContext(window);
    ASSERT_NE(context, nullptr);
    Window xWindow = FindXWindow(display, "swapped");

    // Two frames in different colours: the second shows that a later swap replaces what the first
    // put up. Red, {1, 0, 0}, must read back as 0xFF0000.
    const float colours[][3] = {{1, 0, 0}, {0, 0, 1}};
    const unsigned long expected[] = {0xFF0000, 0x0000FF};
    for (int i = 0; i < 2; ++i) {
        glClearColor(colours[i][0], colours[i][1], colours[i][2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_TRUE(SwapBuffers(GetDC(window)));
        // The frame may reach the server some time after SwapBuffers returns, so the pixel is
        // polled rather than read once.
        EXPECT_TRUE(WaitUntil([&] { return CentrePixel(display, xWindow) == expected[i]; }))
            << std::hex << CentrePixel(display, xWindow);
    }

    ASSERT_TRUE(wglMakeCurrent(NULL, NULL));
    // The window still has its format; the missing current context alone makes the swap fail.
    EXPECT_FALSE(SwapBuffers(GetDC(window)));
    EXPECT_FALSE(SwapBuffers(NULL));
    EXPECT_TRUE(wglDeleteContext(context));
}

// Destroying a window must release the context current on it without deleting that context.
TEST_F(GlTest, DestroyingTheWindowReleasesItsCurrentContext)
{
    HWND window = CreateTestWindow("destroyed with context");
    ASSERT_NE(window, nullptr);
    HGLRC context = MakeCurrentContext(window);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // The context outlives the window and serves another of its format.
    HWND next = CreateTestWindow("next window");
    ASSERT_NE(next, nullptr);
    PIXELFORMATDESCRIPTOR request = ProgramRequest();
    // The new window needs the format set before it can take over the old context.
    ASSERT_TRUE(SetPixelFormat(GetDC(next), 1, &request));
    EXPECT_TRUE(wglMakeCurrent(GetDC(next), context));
    EXPECT_TRUE(wglDeleteContext(context));
}

}  // namespace
