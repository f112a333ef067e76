#include "scene/scene.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include <GL/gl.h>
#include <GL/glu.h>

#include "image/targa_image.h"

static_assert(std::is_same<GLuint, uint32_t>::value, "cubeTexture is handed to glGenTextures");

float rotationX = 0.0f;
float rotationY = 0.0f;
float speedX = 0.0f;
float speedY = 0.0f;
uint32_t cubeTexture = 0;

const float light1Ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
const float light1Diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float light1Position[4] = {0.0f, 0.0f, 2.0f, 1.0f};

namespace {

const char TEXTURE_FILE_NAME[] = "qor.tga";

struct CubeCorner {
    float s, t;
    float x, y, z;
};

struct CubeFace {
    float normal[3];
    CubeCorner corners[4];
};

const CubeFace CUBE_FACES[6] = {
    // front
    {{0.0f, 0.0f, 1.0f},
     {{0.0f, 0.0f, -1.0f, -1.0f, 1.0f},
      {1.0f, 0.0f, 1.0f, -1.0f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
      {0.0f, 1.0f, -1.0f, 1.0f, 1.0f}}},
    // back
    {{0.0f, 0.0f, -1.0f},
     {{1.0f, 0.0f, -1.0f, -1.0f, -1.0f},
      {1.0f, 1.0f, -1.0f, 1.0f, -1.0f},
      {0.0f, 1.0f, 1.0f, 1.0f, -1.0f},
      {0.0f, 0.0f, 1.0f, -1.0f, -1.0f}}},
    // top
    {{0.0f, 1.0f, 0.0f},
     {{0.0f, 1.0f, -1.0f, 1.0f, -1.0f},
      {0.0f, 0.0f, -1.0f, 1.0f, 1.0f},
      {1.0f, 0.0f, 1.0f, 1.0f, 1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f, -1.0f}}},
    // bottom
    {{0.0f, -1.0f, 0.0f},
     {{1.0f, 1.0f, -1.0f, -1.0f, -1.0f},
      {0.0f, 1.0f, 1.0f, -1.0f, -1.0f},
      {0.0f, 0.0f, 1.0f, -1.0f, 1.0f},
      {1.0f, 0.0f, -1.0f, -1.0f, 1.0f}}},
    // right
    {{1.0f, 0.0f, 0.0f},
     {{1.0f, 0.0f, 1.0f, -1.0f, -1.0f},
      {1.0f, 1.0f, 1.0f, 1.0f, -1.0f},
      {0.0f, 1.0f, 1.0f, 1.0f, 1.0f},
      {0.0f, 0.0f, 1.0f, -1.0f, 1.0f}}},
    // left
    {{-1.0f, 0.0f, 0.0f},
     {{0.0f, 0.0f, -1.0f, -1.0f, -1.0f},
      {1.0f, 0.0f, -1.0f, -1.0f, 1.0f},
      {1.0f, 1.0f, -1.0f, 1.0f, 1.0f},
      {0.0f, 1.0f, -1.0f, 1.0f, -1.0f}}},
};

// The reader yields 24-bit RGB, 32-bit RGBA and 8-bit grey; each is read as it is stored.
GLenum SourceFormat(uint8_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 32:
        return GL_RGBA;
    case 8:
        return GL_LUMINANCE;
    default:
        return GL_RGB;
    }
}

// Errors left by earlier calls would otherwise be taken for the upload's own.
void ClearGlErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Hours of spinning would otherwise grow the angles until a frame's step is lost in rounding.
float WrapAngle(float degrees)
{
    return std::fmod(degrees, 360.0f);
}

} // namespace

void ResizeScene(int width, int height)
{
    // Window creation sizes the window before it has a context; there is nothing to set then.
    if (glGetString(GL_VERSION) == nullptr)
        return;
    if (height == 0)
        height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1f, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

int InitScene()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_TEXTURE_2D);
    glLightfv(GL_LIGHT1, GL_AMBIENT, light1Ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, light1Diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, light1Position);
    glEnable(GL_LIGHT1);

    TargaImage tgaBild{};
    if (!LoadTargaImage(TEXTURE_FILE_NAME, &tgaBild))
        return 0;
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    if (tgaBild.width > maxTextureSize || tgaBild.height > maxTextureSize) {
        std::free(tgaBild.pixels);
        return 0;
    }

    // A refused picture leaves cubeTexture as it was, as the other failures do.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The reader's rows are tightly packed, whatever their length.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ClearGlErrors();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tgaBild.width, tgaBild.height, 0,
                 SourceFormat(tgaBild.bitsPerPixel), GL_UNSIGNED_BYTE, tgaBild.pixels);
    const GLenum uploadError = glGetError();
    // OpenGL keeps its own copy.
    std::free(tgaBild.pixels);
    if (uploadError != GL_NO_ERROR) {
        // An OpenGL without non-power-of-two textures refuses such a picture here; drawing with
        // the empty texture would show a plain white cube.
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        return 0;
    }
    cubeTexture = texture;
    return 1;
}

int DrawScene()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -6.0f);
    glRotatef(rotationX, 1.0f, 0.0f, 0.0f);
    glRotatef(rotationY, 0.0f, 1.0f, 0.0f);
    glBindTexture(GL_TEXTURE_2D, cubeTexture);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const CubeFace &face : CUBE_FACES) {
        glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
        for (const CubeCorner &corner : face.corners) {
            glTexCoord2f(corner.s, corner.t);
            glVertex3f(corner.x, corner.y, corner.z);
        }
    }
    glEnd();
    glPopMatrix();
    rotationX = WrapAngle(rotationX + speedX);
    rotationY = WrapAngle(rotationY + speedY);
    return 1;
}
