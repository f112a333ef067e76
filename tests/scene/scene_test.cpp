/*
 * Draws a textured cube through the scene's own functions and compares pixels and OpenGL state
 * with values worked out by hand. A drawing test writes the texture file first, then starts the
 * scene, sets the global angles or speeds, and probes the returned frame around the square that
 * PredictedFrontFace gives. State tests skip the pixels and query the current context after
 * ResizeScene or InitScene. Image rows and screen rows both count from the bottom, so quadrant 0
 * is lower-left in either.
 */
#include "scene/scene.h"

#include <cmath>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "tests/scene/scene_fixture.h"
#include "tests/support/pixel_probe.h"

namespace {

const Colour BACKGROUND{0, 0, 0};

// Distinct quadrant colours: lower-left, lower-right, upper-left, upper-right of the texture.
const std::vector<uint8_t> QUADRANTS[4] = {
    {230, 40, 40, 255}, {40, 200, 60, 255}, {50, 70, 230, 255}, {240, 220, 30, 255}};

// Drops a fourth byte, if there is one. The pixel must hold at least three bytes, so single-byte
// grey pixels cannot go through here.
Colour ColourOf(const std::vector<uint8_t> &pixel)
{
    return Colour{pixel[0], pixel[1], pixel[2]};
}

// The order carries meaning: the low bit is right, the next bit is upper, the same numbering that
// ExpectScreenQuadrants takes apart with % and /.
enum Quadrant { LOWER_LEFT, LOWER_RIGHT, UPPER_LEFT, UPPER_RIGHT };

// Probes the middle of each quarter of the front-most face: lower-left, lower-right, upper-left,
// upper-right on screen.
void ExpectScreenQuadrants(const Framebuffer &frame, const Colour (&expected)[4], int tolerance)
{
    const WindowSquare face = PredictedFrontFace();
    // A quarter of the side in from each edge is the middle of a half: a face from 100 to 300 has
    // quarter 50 and is probed at 150 and 250.
    const double quarterX = (face.right - face.left) / 4.0;
    const double quarterY = (face.top - face.bottom) / 4.0;
    const int columns[2] = {static_cast<int>(face.left + quarterX),
                            static_cast<int>(face.right - quarterX)};
    const int rows[2] = {static_cast<int>(face.bottom + quarterY),
                         static_cast<int>(face.top - quarterY)};
    // Quadrant 2, for example, takes column 0 and row 1, which is upper-left.
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        SCOPED_TRACE(::testing::Message() << "screen quadrant " << quadrant);
        // Stepping back 2 centres the 5x5 block on the point, well away from the seams where
        // linear filtering mixes neighbouring quadrants.
        EXPECT_TRUE(ProbeRect(frame, columns[quadrant % 2] - 2, rows[quadrant / 2] - 2, 5, 5,
                              expected[quadrant], tolerance));
    }
}

void ExpectFloats(GLenum light, GLenum parameter, const float (&expected)[4])
{
    // No expected component is -1, so a query that fails and leaves the array untouched cannot
    // pass.
    float observed[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    glGetLightfv(light, parameter, observed);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(observed[i], expected[i]) << "light parameter 0x" << std::hex << parameter
                                                  << " component " << i;
}

GLint Integer(GLenum name)
{
    // Stays -1 if the query fails, which matches none of the values compared with it.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Everything InitScene sets before it reads the file, set otherwise first so that a missing
// step shows.
void DirtyFixedState()
{
    // Smooth shading, a zero clear colour and a clear depth of 1 are also OpenGL's defaults, so on
    // a fresh context the checks would pass even if InitScene never set them.
    glShadeModel(GL_FLAT);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClearDepth(0.5);
    glDepthFunc(GL_GREATER);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
}

void ExpectFixedState()
{
    EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_SMOOTH);
    float clearColour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    for (float channel : clearColour)
        EXPECT_EQ(channel, 0.0f);
    double clearDepth = -1.0;
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_EQ(clearDepth, 1.0);
    // Depth test, texturing and light 1 start disabled in a new context, so these need no dirtying
    // beforehand.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(Integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    const float ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Set under the identity modelview, so in eye coordinates: 2 units behind the viewer.
    const float position[4] = {0.0f, 0.0f, 2.0f, 1.0f};
    ExpectFloats(GL_LIGHT1, GL_AMBIENT, ambient);
    ExpectFloats(GL_LIGHT1, GL_DIFFUSE, diffuse);
    ExpectFloats(GL_LIGHT1, GL_POSITION, position);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    // Light 1 is set up and enabled but has no effect until lighting as a whole is switched on.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

} // namespace

TEST_F(SceneTest, FrontFaceAtRestCoversThePredictedSquare)
{
    const Colour face{200, 100, 50};
    // One colour throughout, so filtering cannot alter it and only the face's outline is under
    // test.
    WriteTexture(24, 16, 16, UniformPixels(24, 16, {200, 100, 50}));
    ASSERT_EQ(StartScene(), 1);
    const Framebuffer frame = DrawFrame();

    const WindowSquare square = PredictedFrontFace();
    const int left = FirstPixelInside(square.left);
    const int right = LastPixelInside(square.right);
    const int bottom = FirstPixelInside(square.bottom);
    const int top = LastPixelInside(square.top);
    // Both end pixels belong to the face, hence the 1: from 100 to 299 is 200 pixels.
    const int width = right - left + 1;
    const int height = top - bottom + 1;
    EXPECT_TRUE(ProbeRect(frame, left, bottom, width, height, face, 2));
    // The ring of pixels just outside.
    EXPECT_TRUE(ProbeRect(frame, left - 1, bottom - 1, width + 2, 1, BACKGROUND, 2));
    EXPECT_TRUE(ProbeRect(frame, left - 1, top + 1, width + 2, 1, BACKGROUND, 2));
    // The rows above and below already include the ring's corners, so the side columns span only
    // the face's height.
    EXPECT_TRUE(ProbeRect(frame, left - 1, bottom, 1, height, BACKGROUND, 2));
    EXPECT_TRUE(ProbeRect(frame, right + 1, bottom, 1, height, BACKGROUND, 2));
    // And the corners of the window.
    EXPECT_TRUE(ProbeRect(frame, 0, 0, 10, 10, BACKGROUND, 0));
    EXPECT_TRUE(ProbeRect(frame, WINDOW_WIDTH - 10, WINDOW_HEIGHT - 10, 10, 10, BACKGROUND, 0));
}

TEST_F(SceneTest, EachFaceShowsTheTextureTheWayTheCubeTableMapsIt)
{
    const Colour a = ColourOf(QUADRANTS[LOWER_LEFT]);
    const Colour b = ColourOf(QUADRANTS[LOWER_RIGHT]);
    const Colour c = ColourOf(QUADRANTS[UPPER_LEFT]);
    const Colour d = ColourOf(QUADRANTS[UPPER_RIGHT]);
    struct Case {
        const char *face;
        float rotationX;
        float rotationY;
        // Texture quadrants seen at the screen's lower-left, lower-right, upper-left, upper-right.
        Colour seen[4];
    };
    // The bottom face's {d, c, b, a} is the picture turned half round; the other faces show it
    // upright.
    const Case cases[] = {
        {"front", 0.0f, 0.0f, {a, b, c, d}},
        {"back", 0.0f, 180.0f, {a, b, c, d}},
        {"top", 90.0f, 0.0f, {a, b, c, d}},
        {"bottom", -90.0f, 0.0f, {d, c, b, a}},
        {"right", 0.0f, -90.0f, {a, b, c, d}},
        {"left", 0.0f, 90.0f, {a, b, c, d}},
    };
    WriteTexture(24, 16, 16, QuadrantPixels(24, 16, QUADRANTS));
    ASSERT_EQ(StartScene(), 1);
    for (const Case &turn : cases) {
        SCOPED_TRACE(::testing::Message() << turn.face << " face, rotationX " << turn.rotationX
                                          << ", rotationY " << turn.rotationY);
        // Drawing advances the angles, so both are set afresh for each face rather than turned on
        // from the last.
        rotationX = turn.rotationX;
        rotationY = turn.rotationY;
        ExpectScreenQuadrants(DrawFrame(), turn.seen, 3);
    }
}

TEST_F(SceneTest, LightOneShadesTheFrontFaceAsPredicted)
{
    // Modulating with white leaves the light's intensity unchanged, so the pixels show the
    // lighting alone.
    WriteTexture(24, 16, 16, UniformPixels(24, 16, {255, 255, 255}));
    ASSERT_EQ(StartScene(), 1);
    // Must follow StartScene, because the scene starts with lighting off.
    glEnable(GL_LIGHTING);
    const Framebuffer frame = DrawFrame();

    // Lit per vertex: every corner (+-1, +-1, -5) sees the light at (0, 0, 2) under the same
    // angle, so the whole face takes the corners' intensity:
    //   global ambient 0.2 * material ambient 0.2 + light ambient 0.5 * 0.2
    //   + light diffuse 1 * material diffuse 0.8 * cos(angle), with cos = 7 / sqrt(1 + 1 + 49),
    // modulated with the white texture.
    const double intensity = 0.2 * 0.2 + 0.5 * 0.2 + 1.0 * 0.8 * 7.0 / std::sqrt(51.0);
    // The terms are 0.04 + 0.1 + 0.784 = 0.924, and 0.924 * 255 rounds to 236.
    const int level = static_cast<int>(std::lround(intensity * 255.0));
    const Colour lit{level, level, level};
    const WindowSquare square = PredictedFrontFace();
    const int middleX = WINDOW_WIDTH / 2;
    const int middleY = WINDOW_HEIGHT / 2;
    // The middle and two opposite corners are compared with the same level, so shading that varies
    // across the face would show.
    EXPECT_TRUE(ProbeRect(frame, middleX - 5, middleY - 5, 10, 10, lit, 2));
    EXPECT_TRUE(ProbeRect(frame, FirstPixelInside(square.left) + 2,
                          FirstPixelInside(square.bottom) + 2, 5, 5, lit, 2));
    // Starting 6 back with a width of 5 ends 2 pixels short of the edge, mirroring the inset at
    // the lower-left corner.
    EXPECT_TRUE(ProbeRect(frame, LastPixelInside(square.right) - 6,
                          LastPixelInside(square.top) - 6, 5, 5, lit, 2));
}

TEST_F(SceneTest, ResizeSetsViewportAndPerspective)
{
    struct Case {
        int width;
        int height;
        int viewportHeight;
        double aspect;
    };
    // A height of 0 counts as 1, which avoids a division by zero: 300 x 0 gives a 300 x 1 viewport
    // and an aspect of 300.
    const Case cases[] = {
        {640, 480, 480, 640.0 / 480.0},
        {300, 0, 1, 300.0},
        {1, 0, 1, 1.0},
        {100, 200, 200, 0.5},
    };
    // The cotangent of half the vertical view angle: acos(-1) / 8 is 22.5 degrees, so the view is
    // 45 degrees high and focal is about 2.414.
    const double focal = 1.0 / std::tan(std::acos(-1.0) / 8.0);
    // A float literal widened to double, so the expected matrix carries the float's rounding of
    // 0.1.
    const double zNear = 0.1f;
    const double zFar = 100.0;
    for (const Case &size : cases) {
        SCOPED_TRACE(::testing::Message() << "ResizeScene(" << size.width << ", " << size.height
                                          << ")");
        // Both matrices get a stray translation and the texture matrix is left selected.
        // ResizeScene passes only if it selects each matrix itself, resets it before use and ends
        // on the modelview.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glTranslatef(1.0f, 2.0f, 3.0f);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(4.0f, 5.0f, 6.0f);
        glMatrixMode(GL_TEXTURE);

        ResizeScene(size.width, size.height);

        GLint viewport[4] = {-1, -1, -1, -1};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], size.width);
        EXPECT_EQ(viewport[3], size.viewportHeight);

        double projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        // OpenGL returns matrices column by column, so each line here is one column. The -1 copies
        // the negated eye depth into w for the perspective division.
        const double expected[16] = {focal / size.aspect, 0, 0, 0,
                                     0, focal, 0, 0,
                                     0, 0, (zFar + zNear) / (zNear - zFar), -1,
                                     0, 0, 2 * zFar * zNear / (zNear - zFar), 0};
        // The tolerance grows with the element: 1e-5 for the zeros, about 3.4e-5 for a focal of
        // 2.414.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(projection[i], expected[i], 1e-5 * (1.0 + std::fabs(expected[i])))
                << "projection element " << i;

        EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
        double modelview[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        // Elements 0, 5, 10 and 15 form the diagonal. Comparison is exact because an identity is
        // loaded, not computed.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0 : 0.0) << "modelview element " << i;
    }
}

TEST_F(SceneTest, ResizeWithoutCurrentContextChangesNothing)
{
    // Gives the context a known viewport and projection to compare with after the call that must
    // do nothing.
    ResizeScene(WINDOW_WIDTH, WINDOW_HEIGHT);
    double projectionBefore[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore);

    ReleaseCurrentContext();
    // What ResizeScene tells a missing context by.
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);
    // Differs from the window size in both dimensions, so a viewport set by mistake would be
    // noticed.
    ResizeScene(200, 0);
    // The queries below need a current context again, so the test stops here if it cannot be
    // restored.
    ASSERT_TRUE(MakeOffscreenContextCurrent(&offscreen));
    EXPECT_NE(glGetString(GL_VERSION), nullptr);

    GLint viewport[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], WINDOW_WIDTH);
    EXPECT_EQ(viewport[3], WINDOW_HEIGHT);
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(projection[i], projectionBefore[i]) << "projection element " << i;
}

TEST_F(SceneTest, InitSceneSetsTheStateAndMakesTheTexture)
{
    // Wider than high, so that swapped dimensions would show in the level queries below.
    WriteTexture(24, 16, 8, std::vector<uint8_t>(16 * 8 * 3, 128));
    // Comes before InitScene because a light's position is transformed by the modelview current
    // when it is set, and ResizeScene leaves that as the identity.
    ResizeScene(WINDOW_WIDTH, WINDOW_HEIGHT);
    DirtyFixedState();
    ASSERT_EQ(InitScene(), 1);

    ExpectFixedState();
    EXPECT_NE(cubeTexture, 0u);
    // A generated name counts as a texture only once it has been bound.
    EXPECT_TRUE(glIsTexture(cubeTexture));
    EXPECT_EQ(static_cast<GLuint>(Integer(GL_TEXTURE_BINDING_2D)), cubeTexture);
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete and the cube drawn untextured.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
    EXPECT_EQ(value, 16);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &value);
    EXPECT_EQ(value, 8);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    EXPECT_EQ(value, GL_RGB);
}

TEST_F(SceneTest, MissingTextureFileFailsAfterTheFixedState)
{
    // An arbitrary marker: a failed load must leave the old name in place, neither zeroed nor
    // replaced.
    cubeTexture = 4242;
    ResizeScene(WINDOW_WIDTH, WINDOW_HEIGHT);
    DirtyFixedState();
    EXPECT_EQ(InitScene(), 0);

    ExpectFixedState();
    EXPECT_EQ(cubeTexture, 4242u);
    // Nothing may stay bound after the failure.
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(SceneTest, TextureLargerThanTheContextAcceptsFails)
{
    const GLint maxSize = Integer(GL_MAX_TEXTURE_SIZE);
    // The cases need a file one texel over the limit, which cannot be written when the limit is
    // this high.
    if (maxSize >= 32767)
        GTEST_SKIP() << "GL_MAX_TEXTURE_SIZE " << maxSize << " is beyond any TGA size";
    struct Case {
        int width;
        int height;
    };
    // Each case exceeds the limit in one dimension only, so width and height are both tested. The
    // other side is 1 to keep the image small: a limit of 16384 needs 16385 * 3 = 49155 bytes.
    const Case cases[] = {{maxSize + 1, 1}, {1, maxSize + 1}};
    for (const Case &size : cases) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        WriteTexture(24, size.width, size.height,
                     std::vector<uint8_t>(static_cast<std::size_t>(size.width) * size.height * 3));
        cubeTexture = 4242;
        EXPECT_EQ(StartScene(), 0);
        EXPECT_EQ(cubeTexture, 4242u);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
    }
}

TEST_F(SceneTest, UploadReadsEachPixelDepthAsStored)
{
    struct Case {
        int bitsPerPixel;
        // Lower-left, lower-right, upper-left, upper-right texels.
        std::vector<uint8_t> quadrants[4];
        Colour seen[4];
    };
    // Alpha differs per quadrant in the 32-bit case yet must not affect the colour seen, and a
    // single 8-bit value must appear in all three channels.
    const Case cases[] = {
        {24,
         {{230, 40, 40}, {40, 200, 60}, {50, 70, 230}, {240, 220, 30}},
         {{230, 40, 40}, {40, 200, 60}, {50, 70, 230}, {240, 220, 30}}},
        {32,
         {{230, 40, 40, 10}, {40, 200, 60, 90}, {50, 70, 230, 170}, {240, 220, 30, 250}},
         {{230, 40, 40}, {40, 200, 60}, {50, 70, 230}, {240, 220, 30}}},
        {8,
         {{40}, {100}, {160}, {220}},
         {{40, 40, 40}, {100, 100, 100}, {160, 160, 160}, {220, 220, 220}}},
    };
    for (const Case &depth : cases) {
        SCOPED_TRACE(::testing::Message() << depth.bitsPerPixel << " bits per pixel");
        WriteTexture(depth.bitsPerPixel, 16, 16,
                     QuadrantPixels(depth.bitsPerPixel, 16, depth.quadrants));
        // The texture is read at start, so each depth needs a new start after its file is written.
        ASSERT_EQ(StartScene(), 1);
        ExpectScreenQuadrants(DrawFrame(), depth.seen, 3);
    }
}

TEST_F(SceneTest, OddWidthRowsUploadTightlyPacked)
{
    // 3x2 texels whose 9-byte rows a 4-byte alignment would misread from the second row on.
    const std::vector<uint8_t> texels = {250, 0, 0, 0, 250, 0, 0, 0, 250,
                                         250, 250, 0, 0, 250, 250, 250, 0, 250};
    WriteTexture(24, 3, 2, texels);
    ASSERT_EQ(StartScene(), 1);
    const Framebuffer frame = DrawFrame();

    // The middle of each texel, where linear filtering gives the texel itself.
    const WindowSquare square = PredictedFrontFace();
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Three bytes per texel, bottom row first: column 1 of row 1 starts at byte (3 + 1) *
            // 3 = 12, which is {0, 250, 250}.
            const uint8_t *texel = &texels[(row * 3 + column) * 3];
            // Texel centres lie at 1/6, 1/2 and 5/6 of the width, and at 1/4 and 3/4 of the
            // height.
            const double x = square.left + (column + 0.5) / 3.0 * (square.right - square.left);
            const double y = square.bottom + (row + 0.5) / 2.0 * (square.top - square.bottom);
            SCOPED_TRACE(::testing::Message() << "texel (" << column << ", " << row << ")");
            // The casts drop the fraction, so the probe can sit slightly off centre and pick up a
            // trace of a neighbour, which the tolerance absorbs.
            EXPECT_TRUE(ProbePoint(frame, static_cast<int>(x), static_cast<int>(y),
                                   Colour{texel[0], texel[1], texel[2]}, 4));
        }
    }
}

TEST_F(SceneTest, FrameShowsTheAnglesFromBeforeItsAdvance)
{
    WriteTexture(24, 16, 16, QuadrantPixels(24, 16, QUADRANTS));
    ASSERT_EQ(StartScene(), 1);
    // A single advance goes from the front face to the bottom one, so the two possible orders give
    // clearly different pictures.
    speedX = -90.0f;
    const Colour upright[4] = {ColourOf(QUADRANTS[LOWER_LEFT]), ColourOf(QUADRANTS[LOWER_RIGHT]),
                               ColourOf(QUADRANTS[UPPER_LEFT]), ColourOf(QUADRANTS[UPPER_RIGHT])};
    // Upright: the front face. Had the angle advanced first, the bottom face would show, turned
    // half round.
    ExpectScreenQuadrants(DrawFrame(), upright, 3);
    // The angle keeps its sign and is not turned into 270.
    EXPECT_EQ(rotationX, -90.0f);
    EXPECT_EQ(rotationY, 0.0f);
}

TEST_F(SceneTest, TenFramesAtHalfADegreeTurnFiveDegrees)
{
    WriteTexture(24, 16, 16, UniformPixels(24, 16, {200, 100, 50}));
    ASSERT_EQ(StartScene(), 1);
    // 0.5 is exact in binary, so ten additions give exactly 5 and plain equality is fair. The
    // advance counts frames, not elapsed time.
    speedX = 0.5f;
    for (int frame = 0; frame < 10; ++frame)
        EXPECT_EQ(DrawScene(), 1);
    EXPECT_EQ(rotationX, 5.0f);
    EXPECT_EQ(rotationY, 0.0f);
}

TEST_F(SceneTest, AnglesStayWithinAFullTurn)
{
    struct Case {
        float start;
        float speed;
        float expected;
    };
    // Whole turns are removed and the sum keeps its sign: 359.5 + 1 = 360.5 becomes 0.5, and 350 -
    // 700 = -350 stays. The 720.25 case needs two turns taken off, so subtracting 360 once would
    // fail it.
    const Case cases[] = {
        {359.5f, 1.0f, 0.5f},   {-359.5f, -1.0f, -0.5f}, {10.0f, 350.0f, 0.0f},
        {0.0f, 720.25f, 0.25f}, {350.0f, -700.0f, -350.0f}, {-100.0f, 50.0f, -50.0f},
    };
    for (const Case &step : cases) {
        SCOPED_TRACE(::testing::Message() << step.start << " + " << step.speed);
        // Both axes take the same step, so a wrap missing from either one shows.
        rotationX = step.start;
        rotationY = step.start;
        speedX = step.speed;
        speedY = step.speed;
        EXPECT_EQ(DrawScene(), 1);
        EXPECT_EQ(rotationX, step.expected);
        EXPECT_EQ(rotationY, step.expected);
    }

}
