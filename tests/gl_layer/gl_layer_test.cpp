// The scene drawn by the GL layer over Mesa's OpenGL ES 2.0 against the same scene drawn by
// Mesa's own OpenGL 1.1 (the reference_frames program), and the layer's context and error rules.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "gl_layer.h"
#include "scene/scene.h"
#include "tests/gl_layer/es_call_log.h"
#include "tests/gl_layer/es_context.h"
#include "tests/gl_layer/frame_cases.h"
#include "tests/support/framebuffer_png.h"
#include "tests/support/pixel_probe.h"
#include "tests/support/program_state.h"
#include "tests/support/targa_file.h"
#include "tests/support/temporary_folder.h"

namespace {

// Largest channel difference allowed between the two libraries' pixels.
const int TOLERANCE = 2;

// Gives the image with its top row first, so that two frames read in opposite row orders can be
// compared at the same x and y. An image already top-down is returned as it is.
Framebuffer Upright(const Framebuffer &image)
{
    if (image.rowOrder == RowOrder::TOP_DOWN)
        return image;
    Framebuffer upright = image;
    upright.rowOrder = RowOrder::TOP_DOWN;
    // Four bytes a pixel with no padding between rows; the copy below relies on that. Widened
    // before the multiplication, so the byte offsets are not worked out in int.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // Row y goes to row height - 1 - y: in an image 4 high, row 0 lands in row 3 and row 1 in
        // row 2. The bytes within a row keep their order, so the picture is turned over but not
        // mirrored.
        std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
                    upright.rgba.begin() +
                        static_cast<std::ptrdiff_t>((image.height - 1 - y) * rowBytes));
    }
    return upright;
}

std::string Describe(const Colour &colour)
{
    std::ostringstream text;
    text << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
    return text.str();
}

// A silhouette pixel whose centre lies on the cube's edge to within rounding is covered by one
// library and not the other, as their transforms round differently: one side shows the
// background there. A frame may have a few such ties.
const int MAX_EDGE_TIES = 2;

// Exact black, without any tolerance: (0, 0, 1) already counts as drawn. Alpha plays no part.
bool IsBackground(const Colour &colour)
{
    return colour.red == 0 && colour.green == 0 && colour.blue == 0;
}

// Every pixel's red, green and blue within the tolerance but for a few edge ties; *largest gets
// the largest difference apart from those.
::testing::AssertionResult FramesMatch(const Framebuffer &expectedImage,
                                       const Framebuffer &observedImage, int tolerance,
                                       int *largest)
{
    // Both are turned top row first before any pixel is read, so x and y name the same place in
    // each and the message below can count from the top left.
    const Framebuffer expected = Upright(expectedImage);
    const Framebuffer observed = Upright(observedImage);
    // Checked before the loops, which take their bounds from the expected frame. On this return
    // *largest keeps what the caller put there.
    if (expected.width != observed.width || expected.height != observed.height) {
        return ::testing::AssertionFailure()
               << "frame of " << observed.width << "x" << observed.height << ", expected "
               << expected.width << "x" << expected.height;
    }
    *largest = 0;
    int worstX = 0;
    int worstY = 0;
    int pixelsOver = 0;
    int edgeTies = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Colour e = PixelAt(expected, x, y);
            const Colour o = PixelAt(observed, x, y);
            // The worst single channel, not a sum: (10, 20, 30) against (11, 18, 30) gives 2,
            // which a tolerance of 2 accepts.
            const int difference = std::max({std::abs(e.red - o.red), std::abs(e.green - o.green),
                                             std::abs(e.blue - o.blue)});
            // A tie needs both a difference above the tolerance and black on exactly one side. (0,
            // 0, 0) against (200, 0, 0) is one and is kept out of *largest; (0, 0, 0) against (1,
            // 1, 1) is an ordinary difference of 1 when the tolerance is 2.
            if (difference > tolerance && IsBackground(e) != IsBackground(o)) {
                ++edgeTies;
                continue;
            }
            if (difference > tolerance)
                ++pixelsOver;
            // The strict comparison keeps the first of several equally bad pixels. If nothing but
            // ties differ, the place stays (0, 0) and *largest stays 0.
            if (difference > *largest) {
                *largest = difference;
                worstX = x;
                worstY = y;
            }
        }
    }
    // Both conditions count: three ties fail the comparison even when every other pixel is equal.
    if (pixelsOver == 0 && edgeTies <= MAX_EDGE_TIES)
        return ::testing::AssertionSuccess();
    // Reached only on failure, so matching frames leave no pictures behind. The upright copies are
    // saved, which lets the coordinates in the message be looked up in them.
    const std::string expectedPath = SaveFailureFramebuffer(expected);
    const std::string observedPath = SaveFailureFramebuffer(observed);
    return ::testing::AssertionFailure()
           << pixelsOver << " pixels differ by more than " << tolerance << ", and " << edgeTies
           << " pixels are background in one frame only (at most " << MAX_EDGE_TIES
           << " may be); the largest other difference, " << *largest << ", at (" << worstX << ", "
           << worstY << ") from the top left: expected "
           << Describe(PixelAt(expected, worstX, worstY)) << ", observed "
           << Describe(PixelAt(observed, worstX, worstY)) << "; expected frame " << expectedPath
           << ", observed " << observedPath;
}

// Gives every test its own working folder, reset program state and a new ES context that the layer
// has been told about. The folder is made the current directory because the scene's qor.tga is put
// there by RenderReferenceFrames.
class GlLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembered before the change of directory, as TearDown has to go back there.
        previousDirectory = std::filesystem::current_path().string();
        workDirectory = MakeTemporaryFolder("velta-gl-layer-");
        ASSERT_FALSE(workDirectory.empty()) << "no temporary folder";
        std::error_code error;
        std::filesystem::current_path(workDirectory, error);
        ASSERT_FALSE(error) << workDirectory << ": " << error.message();
        ResetProgramState();
        StartContext();
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so this can be reached
        // without a context or a folder. The layer is told of the loss while the context still
        // exists, in the same order as in RecreateContext.
        GlLayerContextLost();
        DestroyEsContext();
        if (workDirectory.empty())
            return;
        std::error_code error;
        // The folder is left before it is removed, since some systems refuse to delete a process's
        // current directory.
        std::filesystem::current_path(previousDirectory, error);
        EXPECT_FALSE(error) << previousDirectory << ": " << error.message();
        std::filesystem::remove_all(workDirectory, error);
        EXPECT_FALSE(error) << workDirectory << ": " << error.message();
    }

    // The ES context has to be there before the layer is told of it. A failed ASSERT returns from
    // this function alone, which is why tests wrap RecreateContext in ASSERT_NO_FATAL_FAILURE.
    void StartContext()
    {
        std::string error;
        ASSERT_TRUE(CreateEsContext(FRAME_WIDTH, FRAME_HEIGHT, &error)) << error;
        ASSERT_EQ(GlLayerContextCreated(), 1);
    }

    // As F1 does: the old context goes, a new one is made current.
    void RecreateContext()
    {
        GlLayerContextLost();
        DestroyEsContext();
        // Just the context is new. ResetProgramState is not called again, so variables such as
        // rotationX keep their values, and a test that wants to draw has to call StartScene once
        // more.
        StartContext();
    }

    // Mesa's OpenGL 1.1 draws every view with the texture case into the working folder, which
    // then holds its qor.tga for the layer's run too.
    void RenderReferenceFrames(int textureIndex)
    {
        // The quotes keep a path with spaces together as one argument for the shell that
        // std::system starts.
        const std::string command = std::string("'") + REFERENCE_FRAMES + "' " +
                                    std::to_string(textureIndex) + " '" + workDirectory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // The view is an index into VIEW_CASES, the number the reference program puts in the file
    // name. EXPECT is used because GoogleTest's ASSERT macros need a function returning void.
    Framebuffer ReferenceFrame(int view)
    {
        Framebuffer frame;
        const std::string path = workDirectory + "/view-" + std::to_string(view) + ".png";
        EXPECT_TRUE(ReadFramebufferPng(path, &frame)) << path;
        return frame;
    }

    Framebuffer DrawView(const ViewCase &view)
    {
        // Lighting and shading are set for every view, on or off, so that nothing carries over
        // from the view before. The reference program makes the same settings in the same order.
        if (view.lit)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        glShadeModel(view.flat ? GL_FLAT : GL_SMOOTH);
        rotationX = view.rotationX;
        rotationY = view.rotationY;
        EXPECT_EQ(DrawScene(), 1);
        return ReadEsFramebuffer();
    }

    // Size first, then InitScene, as the reference program does it, so both libraries get the same
    // sequence of calls. The result is InitScene's, 1 for success.
    int StartScene()
    {
        ResizeScene(FRAME_WIDTH, FRAME_HEIGHT);
        return InitScene();
    }

    std::string workDirectory;

private:
    std::string previousDirectory;
};

// The parameter is an index into TEXTURE_CASES.
class GlLayerFrameTest : public GlLayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(GlLayerFrameTest, EveryViewMatchesMesasOwnOpenGl)
{
    // Has to come before StartScene: it writes the qor.tga that the layer's scene then uses.
    ASSERT_NO_FATAL_FAILURE(RenderReferenceFrames(GetParam()));
    ASSERT_EQ(StartScene(), 1);
    int largestOverall = 0;
    for (int view = 0; view < VIEW_CASE_COUNT; ++view) {
        const ViewCase &viewCase = VIEW_CASES[view];
        SCOPED_TRACE(::testing::Message()
                     << (viewCase.lit ? "lit" : "unlit") << (viewCase.flat ? " flat" : "")
                     << ", turned " << viewCase.rotationX
                     << " about x and " << viewCase.rotationY << " about y");
        int largest = 0;
        // EXPECT lets the remaining views run after one has failed; the trace above says which
        // view it was.
        EXPECT_TRUE(FramesMatch(ReferenceFrame(view), DrawView(viewCase), TOLERANCE, &largest));
        largestOverall = std::max(largestOverall, largest);
    }
    // GL keeps an error until it is read, so this one check after the loop covers the start of the
    // scene and all its views.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::cout << TEXTURE_CASES[GetParam()].name << ": largest difference " << largestOverall
              << std::endl;
    RecordProperty("largest_difference", largestOverall);
}

INSTANTIATE_TEST_SUITE_P(Textures, GlLayerFrameTest, ::testing::Range(0, TEXTURE_CASE_COUNT),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // GoogleTest accepts only letters, digits and underscores here, which
                             // the names in TEXTURE_CASES must therefore keep to.
                             return std::string(TEXTURE_CASES[info.param].name);
                         });

TEST_F(GlLayerTest, NewContextStartsUnlitAndDrawsItsOwnTexture)
{
    ASSERT_NO_FATAL_FAILURE(RenderReferenceFrames(0));
    ASSERT_EQ(StartScene(), 1);
    DrawView(ViewCase{true, true, -25.0f, 160.0f});
    ASSERT_NO_FATAL_FAILURE(RecreateContext());
    ASSERT_EQ(StartScene(), 1);
    // Lighting stays as the new context has it: off.
    rotationX = VIEW_CASES[1].rotationX;
    rotationY = VIEW_CASES[1].rotationY;
    ASSERT_EQ(DrawScene(), 1);
    int largest = 0;
    EXPECT_TRUE(FramesMatch(ReferenceFrame(1), ReadEsFramebuffer(), TOLERANCE, &largest));
}

TEST_F(GlLayerTest, WithoutContextTheCallsDoNothing)
{
    ASSERT_NO_FATAL_FAILURE(RenderReferenceFrames(0));
    ASSERT_EQ(StartScene(), 1);
    const Framebuffer drawn = DrawView(VIEW_CASES[0]);
    // Only the layer is told of a loss. The ES context stays in place, so its framebuffer can
    // still be read below.
    GlLayerContextLost();
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
    // Half the size and another angle: if any of these calls reached the context, the frame would
    // no longer equal the one drawn before. DrawScene still has to report 1.
    ResizeScene(FRAME_WIDTH / 2, FRAME_HEIGHT / 2);
    rotationY = 90.0f;
    EXPECT_EQ(DrawScene(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int largest = 0;
    // Tolerance 0, as both frames come from the same library and the second should be the first
    // one untouched.
    EXPECT_TRUE(FramesMatch(drawn, ReadEsFramebuffer(), 0, &largest));
    ASSERT_EQ(GlLayerContextCreated(), 1);
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
}

// The OpenGL ES calls of one frame of the scene.
std::vector<std::string> FrameEsCalls()
{
    ClearEsCalls();
    EXPECT_EQ(DrawScene(), 1);
    return EsCalls();
}

struct FrameCallsCase {
    int textureIndex;
    // What a context's first frame must set: every uniform and binding it needs that is not at
    // OpenGL ES's default, and the vertex buffer's size.
    std::vector<std::string> firstFrame;
};

const FrameCallsCase FRAME_CALLS_CASES[] = {
    // Rgb24: the upload leaves the texture bound, and the unlit cube with a picture that OpenGL
    // ES repeats itself is drawn by the program a new context starts with, which has no uniforms.
    {0, {"glClear", "glBufferData", "glDrawArrays"}},
    // Rgb24NonPowerOfTwo: the full program repeats it, given its inner size.
    {3, {"glClear", "glUseProgram", "glUniform1i", "glUniform1i", "glUniform2f", "glBufferData",
         "glDrawArrays"}},
    // NoPixels: the full program, untextured as its uniform starts.
    {4, {"glClear", "glUseProgram", "glBufferData", "glDrawArrays"}},
};

const std::vector<std::string> STEADY_FRAME = {"glClear", "glBufferSubData", "glDrawArrays"};

TEST_F(GlLayerTest, ASteadyFrameOnlyRefillsTheVerticesClearsAndDraws)
{
    for (const FrameCallsCase &frameCase : FRAME_CALLS_CASES) {
        const TextureCase &texture = TEXTURE_CASES[frameCase.textureIndex];
        SCOPED_TRACE(texture.name);
        ASSERT_TRUE(WriteTargaFile("qor.tga", texture.bitsPerPixel, texture.width,
                                   texture.height, TexturePixels(texture)));
        // A context made afresh, then the next one, as F1 and a lost WebGL context make it:
        // what the layer sent in one says nothing of what the next one holds.
        for (const char *context : {"a new context", "the context after it"}) {
            SCOPED_TRACE(context);
            ASSERT_NO_FATAL_FAILURE(RecreateContext());
            ASSERT_EQ(StartScene(), 1);
            EXPECT_EQ(FrameEsCalls(), frameCase.firstFrame) << "the first frame";
            EXPECT_EQ(FrameEsCalls(), STEADY_FRAME) << "the second frame";
            EXPECT_EQ(FrameEsCalls(), STEADY_FRAME) << "the third frame";
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// One misuse: the text for the trace, the calls to make, and the single error they should leave. A
// lambda without captures converts to the plain function pointer.
struct ErrorCase {
    const char *call;
    void (*run)();
    GLenum expected;
};

// Asked at run time because the limit differs between GL implementations. Should the query write
// nothing, the case below would ask for a legal width of 1, get no error and fail.
GLint MaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

const ErrorCase ERROR_CASES[] = {
    {"glEnable of no switch", [] { glEnable(0xFFFF); }, GL_INVALID_ENUM},
    {"glMatrixMode of no stack", [] { glMatrixMode(0xFFFF); }, GL_INVALID_ENUM},
    {"glPopMatrix of the last matrix", [] { glPopMatrix(); }, GL_STACK_UNDERFLOW},
    {"33 glPushMatrix on the modelview stack",
     [] {
         // With a stack of 32 matrices, the least OpenGL allows, one is there from the start, 31
         // pushes fit and the last two overflow. They must still leave one error, not two.
         for (int i = 0; i < 33; ++i)
             glPushMatrix();
     },
     GL_STACK_OVERFLOW},
    {"2 glPushMatrix on the projection stack",
     [] {
         glMatrixMode(GL_PROJECTION);
         // With a depth of 2, the least OpenGL allows for projection, the first push fits and the
         // second overflows.
         glPushMatrix();
         glPushMatrix();
     },
     GL_STACK_OVERFLOW},
    {"glBegin inside glBegin",
     [] {
         glBegin(GL_QUADS);
         glBegin(GL_QUADS);
         // Closes the outer glBegin, which is still open after the inner one was refused. Without
         // it the test's own glGetError would be a misuse too.
         glEnd();
     },
     GL_INVALID_OPERATION},
    {"glEnd without glBegin", [] { glEnd(); }, GL_INVALID_OPERATION},
    {"glGetError inside glBegin",
     [] {
         glBegin(GL_QUADS);
         // The call is itself the misuse, so its result is ignored; the error is read after glEnd.
         glGetError();
         glEnd();
     },
     GL_INVALID_OPERATION},
    {"glBegin of no primitive", [] { glBegin(0xFFFF); }, GL_INVALID_ENUM},
    {"glPixelStorei of alignment 3", [] { glPixelStorei(GL_UNPACK_ALIGNMENT, 3); },
     GL_INVALID_VALUE},
    {"glTexImage2D wider than GL_MAX_TEXTURE_SIZE",
     [] {
         // One more than the limit is the smallest width to be refused. Null pixel data is legal
         // in GL, which leaves the width as the only wrong argument.
         glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, MaxTextureSize() + 1, 1, 0, GL_RGB,
                      GL_UNSIGNED_BYTE, nullptr);
     },
     GL_INVALID_VALUE},
    {"glTexImage2D of no internal format",
     [] { glTexImage2D(GL_TEXTURE_2D, 0, 0xFFFF, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr); },
     GL_INVALID_VALUE},
    {"glTexImage2D of no source format",
     [] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, 0xFFFF, GL_UNSIGNED_BYTE, nullptr); },
     GL_INVALID_ENUM},
    {"glTexParameteri of a mipmap filter for magnification",
     [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR); },
     GL_INVALID_ENUM},
    {"glLightfv of no parameter",
     [] {
         const GLfloat values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
         glLightfv(GL_LIGHT1, 0xFFFF, values);
     },
     GL_INVALID_ENUM},
    {"glGenTextures of -1", [] { glGenTextures(-1, nullptr); }, GL_INVALID_VALUE},
    {"glClear of no buffer", [] { glClear(0x1); }, GL_INVALID_VALUE},
    {"glHint of no mode", [] { glHint(GL_PERSPECTIVE_CORRECTION_HINT, 0xFFFF); },
     GL_INVALID_ENUM},
};

TEST_F(GlLayerTest, EachMisuseSetsGlsErrorOnceUntilRead)
{
    for (const ErrorCase &errorCase : ERROR_CASES) {
        SCOPED_TRACE(errorCase.call);
        // A new context for each case, so that a full matrix stack or other leftovers cannot
        // affect the next one.
        ASSERT_NO_FATAL_FAILURE(RecreateContext());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        errorCase.run();
        EXPECT_EQ(glGetError(), errorCase.expected);
        // The second read shows that the first cleared the error, and that cases with two failing
        // calls left just one.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

} // namespace
