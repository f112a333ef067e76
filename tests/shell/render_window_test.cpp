// Creating and tearing down the render window against a real X server: every failure of the
// creation steps and of the teardown, with the reports the user sees.
#include <GL/gl.h>

#include <string>

#include "shell/render_window.h"
#include "tests/shell/shell_fixture.h"
#include "tests/shell/steps.h"
#include "tests/shell/x_window.h"

namespace {

using RenderWindowTest = ShellTest;

TEST_F(RenderWindowTest, EachCreationFailureIsTornDownThenReported)
{
    for (bool failingRelease : {false, true}) {
        for (const CreationStep &f : CREATION_STEPS) {
            // A failed registration is reported without a teardown (below).
            if (f.call == STANDIN_REGISTER_CLASS || (failingRelease && !f.deviceContextTaken))
                continue;
            SCOPED_TRACE(testing::Message() << f.name << (failingRelease ? ", with a failing release" : ""));
            StandinClearFaults();
            SetTexturePresent(f.call != NO_TEXTURE);
            if (f.call != NO_TEXTURE)
                StandinFailCall(f.call, 1);
            // A report from the teardown that comes first shows the teardown ran before the report.
            if (failingRelease)
                StandinFailCall(STANDIN_RELEASE_DC, 1);

            EXPECT_EQ(CreateRenderWindow("Failing", 640, 480), 0);
            if (failingRelease)
                EXPECT_TRUE(BoxesShown({{"SHUTDOWN ERROR", RELEASE_DC_FAILED}, {"ERROR", f.text}}));
            else
                EXPECT_TRUE(BoxesShown({{"ERROR", f.text}}));
            EXPECT_TRUE(HandlesCleared());
            EXPECT_EQ(wglGetCurrentContext(), nullptr);
            DrainMessages();
        }
    }
    // Nothing was left registered or standing: the next creation works.
    StandinClearFaults();
    SetTexturePresent(true);
    EXPECT_EQ(CreateRenderWindow("After the failures", 640, 480), 1);
    EXPECT_TRUE(BoxesShown({}));
}

TEST_F(RenderWindowTest, FailedRegistrationIsReportedAloneWithoutTeardown)
{
    StandinFailCall(STANDIN_REGISTER_CLASS, 1);
    EXPECT_EQ(CreateRenderWindow("Unregistered", 640, 480), 0);
    EXPECT_TRUE(BoxesShown({{"ERROR", REGISTER_FAILED}}));
    EXPECT_EQ(windowHandle, nullptr);

    // A class still registered by an earlier creation is refused the same way.
    ASSERT_EQ(CreateRenderWindow("First", 640, 480), 1);
    HWND first = windowHandle;
    EXPECT_EQ(CreateRenderWindow("Second", 640, 480), 0);
    EXPECT_TRUE(BoxesShown({{"ERROR", REGISTER_FAILED}}));
    EXPECT_EQ(windowHandle, first);
    EXPECT_TRUE(StandinIsWindow(first));
}

TEST_F(RenderWindowTest, FailingReleasesAreEachReportedAndTeardownGoesOn)
{
    ASSERT_EQ(CreateRenderWindow("Stubborn", 640, 480), 1);
    HWND window = windowHandle;
    HGLRC context = renderContext;
    StandinFailCall(STANDIN_MAKE_CURRENT, 1);
    StandinFailCall(STANDIN_RELEASE_DC, 1);
    StandinFailCall(STANDIN_DESTROY_WINDOW, 1);
    StandinFailCall(STANDIN_UNREGISTER_CLASS, 1);

    DestroyRenderWindow();
    EXPECT_TRUE(BoxesShown({{"SHUTDOWN ERROR", RELEASE_FAILED},
                            {"SHUTDOWN ERROR", RELEASE_DC_FAILED},
                            {"SHUTDOWN ERROR", DESTROY_FAILED},
                            {"SHUTDOWN ERROR", UNREGISTER_FAILED}}));
    EXPECT_TRUE(HandlesCleared());

    // What the failed calls left behind, cleared by hand so the next test starts clean.
    EXPECT_TRUE(StandinIsWindow(window));
    wglMakeCurrent(NULL, NULL);
    wglDeleteContext(context);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA(WINDOW_CLASS_NAME, GetModuleHandleA(NULL)));
}

TEST_F(RenderWindowTest, CreationAfterCompleteTeardownReportsOnlyItsOwnFailure)
{
    ASSERT_EQ(CreateRenderWindow("Complete", 640, 480), 1);
    DestroyRenderWindow();
    EXPECT_TRUE(BoxesShown({}));
    EXPECT_TRUE(HandlesCleared());

    StandinFailCall(STANDIN_CREATE_WINDOW, 1);
    EXPECT_EQ(CreateRenderWindow("Complete", 640, 480), 0);
    EXPECT_TRUE(BoxesShown({{"ERROR", CREATE_WINDOW_FAILED}}));
}

TEST_F(RenderWindowTest, WindowHasTheClientSizeTitleAndContextAsked)
{
    ASSERT_EQ(CreateRenderWindow("VELTA under test", 640, 480), 1);
    DrainMessages();

    XWindowState window = FindXWindow("VELTA under test");
    ASSERT_TRUE(window.found) << "no X window carries the title";
    EXPECT_EQ(window.width, 640);
    EXPECT_EQ(window.height, 480);
    EXPECT_TRUE(window.viewable);

    EXPECT_EQ(wglGetCurrentContext(), renderContext);
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_TRUE(doubleBuffered);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
}

TEST_F(RenderWindowTest, TeardownClearsEverythingAndMayRunAgain)
{
    ASSERT_EQ(CreateRenderWindow("Torn down", 640, 480), 1);
    HWND window = windowHandle;
    DestroyRenderWindow();
    EXPECT_TRUE(HandlesCleared());
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    EXPECT_FALSE(StandinIsWindow(window));
    EXPECT_TRUE(BoxesShown({}));

    // Nothing is left to release; only the class, unregistered without a test first, is missed.
    DestroyRenderWindow();
    EXPECT_TRUE(HandlesCleared());
    EXPECT_TRUE(BoxesShown({{"SHUTDOWN ERROR", UNREGISTER_FAILED}}));
}

TEST_F(RenderWindowTest, RecreationWorksTwiceInARow)
{
    ASSERT_EQ(CreateRenderWindow("Re-created", 640, 480), 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        HWND previous = windowHandle;
        DestroyRenderWindow();
        ASSERT_EQ(CreateRenderWindow("Re-created", 640, 480), 1);
        EXPECT_FALSE(StandinIsWindow(previous));
        EXPECT_TRUE(StandinIsWindow(windowHandle));
        EXPECT_EQ(wglGetCurrentContext(), renderContext);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        GLubyte pixel[4] = {};
        glReadPixels(320, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[1], 255) << "the new context does not draw";
        EXPECT_TRUE(SwapBuffers(deviceContext));
    }
    EXPECT_TRUE(BoxesShown({}));
}

}  // namespace
