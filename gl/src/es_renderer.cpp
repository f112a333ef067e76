#include "es_renderer.h"

#include <cstddef>

#include <GLES2/gl2.h>

namespace {

const GLuint CLIP_POSITION = 0;
const GLuint COLOUR = 1;
const GLuint TEX_COORD = 2;

// Two programs: the plain one draws a texture that OpenGL ES repeats itself on white vertices,
// the unlit textured cube, with nothing but the texture's own colour; the full one draws every
// other batch. Measured in Chromium on SwiftShader, the full program alone cost the page about
// 5% more processor time a frame than a bare WebGL page drawing the same cube, 20% unpaced.
// q is 1 in every vertex the layer makes.
const char PLAIN_VERTEX_SHADER[] = R"(
attribute vec4 clipPosition;
attribute vec3 texCoord;
varying vec2 vTexCoord;
void main()
{
    gl_Position = clipPosition;
    vTexCoord = texCoord.xy;
}
)";

const char PLAIN_FRAGMENT_SHADER[] = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
varying vec2 vTexCoord;
void main()
{
    gl_FragColor = texture2D(picture, vTexCoord);
}
)";

const char FULL_VERTEX_SHADER[] = R"(
attribute vec4 clipPosition;
attribute vec4 colour;
attribute vec3 texCoord;
varying vec4 vColour;
varying vec3 vTexCoord;
void main()
{
    gl_Position = clipPosition;
    vColour = colour;
    vTexCoord = texCoord;
}
)";

// GL's default texture environment, modulate: the texture's components scale the fragment's.
const char FULL_FRAGMENT_SHADER[] = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform bool texturing;
uniform bool repeatsInShader;
uniform vec2 innerSize;
uniform sampler2D picture;
varying vec4 vColour;
varying vec3 vTexCoord;
void main()
{
    vec4 colour = vColour;
    if (texturing) {
        if (repeatsInShader) {
            vec2 st = (1.0 + fract(vTexCoord.xy / vTexCoord.z) * innerSize) / (innerSize + 2.0);
            colour *= texture2D(picture, st);
        } else {
            colour *= texture2DProj(picture, vTexCoord);
        }
    }
    gl_FragColor = colour;
}
)";

enum Program { PLAIN, FULL, PROGRAM_COUNT };

// The current context's programs and the full one's uniform locations, and what that context
// holds, so that no state is sent again with the value it already has. A new context starts
// from OpenGL ES's defaults: no texture bound, every uniform of a newly linked program 0, the
// vertex buffer empty.
struct RendererState {
    GLuint programs[PROGRAM_COUNT];
    Program programInUse;
    GLint texturingUniform;
    GLint repeatsInShaderUniform;
    GLint innerSizeUniform;
    // The vertex buffer's size.
    GLsizeiptr bufferBytes;
    GLuint boundTexture;
    GLint texturing;
    GLint repeatsInShader;
    GLfloat innerSize[2];
};

const RendererState NEW_CONTEXT = {{0, 0}, PLAIN, -1, -1, -1, 0, 0, 0, 0, {0.0f, 0.0f}};

RendererState renderer = NEW_CONTEXT;

// A shader that fails to compile fails its program's link, which is checked.
GLuint CompileShader(GLenum type, const char *source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The program keeps what it needs; the shaders go when it goes. Its link is checked once both
// programs are linked, so that one wait for OpenGL ES serves both.
GLuint LinkProgram(const char *vertexSource, const char *fragmentSource)
{
    const GLuint vertexShader = CompileShader(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragmentShader = CompileShader(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glBindAttribLocation(program, CLIP_POSITION, "clipPosition");
    glBindAttribLocation(program, COLOUR, "colour");
    glBindAttribLocation(program, TEX_COORD, "texCoord");
    glLinkProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return program;
}

bool Linked(GLuint program)
{
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void UseProgram(Program program)
{
    if (renderer.programInUse == program)
        return;
    glUseProgram(renderer.programs[program]);
    renderer.programInUse = program;
}

// Modulating by white leaves the texture's colour as it is.
bool AllWhite(const EsVertex *vertices, int count)
{
    for (int index = 0; index < count; ++index) {
        const float *colour = vertices[index].colour;
        if (colour[0] != 1.0f || colour[1] != 1.0f || colour[2] != 1.0f || colour[3] != 1.0f)
            return false;
    }
    return true;
}

void BindTexture(GLuint texture)
{
    if (renderer.boundTexture == texture)
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    renderer.boundTexture = texture;
}

void SetUniform(GLint location, GLint *current, GLint value)
{
    if (*current == value)
        return;
    glUniform1i(location, value);
    *current = value;
}

void SetInnerSize(GLfloat width, GLfloat height)
{
    if (renderer.innerSize[0] == width && renderer.innerSize[1] == height)
        return;
    glUniform2f(renderer.innerSizeUniform, width, height);
    renderer.innerSize[0] = width;
    renderer.innerSize[1] = height;
}

// The buffer grows when a batch is larger than any before; otherwise its start is refilled.
void FillVertexBuffer(const EsVertex *vertices, int count)
{
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(count * sizeof(EsVertex));
    if (bytes > renderer.bufferBytes) {
        glBufferData(GL_ARRAY_BUFFER, bytes, vertices, GL_DYNAMIC_DRAW);
        renderer.bufferBytes = bytes;
        return;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
}

GLenum EsFormat(EsPixelFormat format)
{
    switch (format) {
    case EsPixelFormat::LUMINANCE:
        return GL_LUMINANCE;
    case EsPixelFormat::LUMINANCE_ALPHA:
        return GL_LUMINANCE_ALPHA;
    case EsPixelFormat::RGB:
        return GL_RGB;
    case EsPixelFormat::RGBA:
        break;
    }
    return GL_RGBA;
}

} // namespace

bool EsCreateRenderer()
{
    EsForgetRenderer();
    const GLuint plain = LinkProgram(PLAIN_VERTEX_SHADER, PLAIN_FRAGMENT_SHADER);
    const GLuint full = LinkProgram(FULL_VERTEX_SHADER, FULL_FRAGMENT_SHADER);
    if (!Linked(plain) || !Linked(full)) {
        glDeleteProgram(plain);
        glDeleteProgram(full);
        return false;
    }
    renderer.programs[PLAIN] = plain;
    renderer.programs[FULL] = full;
    renderer.texturingUniform = glGetUniformLocation(full, "texturing");
    renderer.repeatsInShaderUniform = glGetUniformLocation(full, "repeatsInShader");
    renderer.innerSizeUniform = glGetUniformLocation(full, "innerSize");
    glUseProgram(plain);
    renderer.programInUse = PLAIN;
    // Each sampler "picture" stays 0, as linking left it: texture unit 0.

    // One buffer for every batch, refilled each time.
    GLuint vertexBuffer = 0;
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const GLsizei stride = sizeof(EsVertex);
    glVertexAttribPointer(CLIP_POSITION, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void *>(offsetof(EsVertex, clip)));
    glVertexAttribPointer(COLOUR, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void *>(offsetof(EsVertex, colour)));
    glVertexAttribPointer(TEX_COORD, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void *>(offsetof(EsVertex, texCoord)));
    glEnableVertexAttribArray(CLIP_POSITION);
    glEnableVertexAttribArray(COLOUR);
    glEnableVertexAttribArray(TEX_COORD);
    // The layer's pixels arrive tightly packed whatever the caller's alignment was.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return true;
}

void EsForgetRenderer()
{
    renderer = NEW_CONTEXT;
}

void EsDrawTriangles(const EsVertex *vertices, int count, const EsTexturing &texturing)
{
    if (texturing.enabled)
        BindTexture(texturing.texture);
    if (texturing.enabled && !texturing.repeatsInShader && AllWhite(vertices, count)) {
        UseProgram(PLAIN);
    } else {
        UseProgram(FULL);
        SetUniform(renderer.texturingUniform, &renderer.texturing, texturing.enabled ? 1 : 0);
        if (texturing.enabled) {
            SetUniform(renderer.repeatsInShaderUniform, &renderer.repeatsInShader,
                       texturing.repeatsInShader ? 1 : 0);
            // The inner size counts only where the shader repeats the picture.
            if (texturing.repeatsInShader) {
                SetInnerSize(static_cast<GLfloat>(texturing.width),
                             static_cast<GLfloat>(texturing.height));
            }
        }
    }
    FillVertexBuffer(vertices, count);
    glDrawArrays(GL_TRIANGLES, 0, count);
}

uint32_t EsCreateTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    return texture;
}

void EsDeleteTexture(uint32_t texture)
{
    glDeleteTextures(1, &texture);
    // Deleting the bound texture binds 0 in its place.
    if (renderer.boundTexture == texture)
        renderer.boundTexture = 0;
}

void EsUploadTexture(uint32_t texture, EsPixelFormat format, int width, int height,
                     const uint8_t *pixels)
{
    BindTexture(texture);
    const GLenum esFormat = EsFormat(format);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(esFormat), width, height, 0, esFormat,
                 GL_UNSIGNED_BYTE, pixels);
}

void EsSetTextureFilters(uint32_t texture, uint32_t minFilter, uint32_t magFilter,
                         bool repeatsInShader)
{
    BindTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    // OpenGL ES repeats only textures whose sides are powers of two.
    const GLint wrap = repeatsInShader ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void EsClear(uint32_t mask)
{
    glClear(mask);
}

void EsClearColor(float red, float green, float blue, float alpha)
{
    glClearColor(red, green, blue, alpha);
}

void EsClearDepth(float depth)
{
    glClearDepthf(depth);
}

void EsDepthFunc(uint32_t func)
{
    glDepthFunc(func);
}

void EsEnableDepthTest(bool enable)
{
    if (enable)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void EsViewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}

int EsMaxTextureSize()
{
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

uint32_t EsTakeError()
{
    return glGetError();
}
