#include "tests/gl_layer/es_call_log.h"

#include <GLES2/gl2.h>

namespace {

std::vector<std::string> calls;

} // namespace

void ClearEsCalls()
{
    calls.clear();
}

const std::vector<std::string> &EsCalls()
{
    return calls;
}

// ld's --wrap sends each call of NAME to __wrap_NAME, and __real_NAME to OpenGL ES.
#define RECORDED(TYPE, NAME, PARAMETERS, ARGUMENTS)                                             \
    extern "C" TYPE __real_##NAME PARAMETERS;                                                   \
    extern "C" TYPE __wrap_##NAME PARAMETERS                                                    \
    {                                                                                           \
        calls.emplace_back(#NAME);                                                              \
        return __real_##NAME ARGUMENTS;                                                         \
    }

RECORDED(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))
RECORDED(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar *name),
         (program, index, name))
RECORDED(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
RECORDED(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
RECORDED(void, glBufferData, (GLenum target, GLsizeiptr size, const void *data, GLenum usage),
         (target, size, data, usage))
RECORDED(void, glBufferSubData,
         (GLenum target, GLintptr offset, GLsizeiptr size, const void *data),
         (target, offset, size, data))
RECORDED(void, glClear, (GLbitfield mask), (mask))
RECORDED(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
         (red, green, blue, alpha))
RECORDED(void, glClearDepthf, (GLfloat depth), (depth))
RECORDED(void, glCompileShader, (GLuint shader), (shader))
RECORDED(GLuint, glCreateProgram, (void), ())
RECORDED(GLuint, glCreateShader, (GLenum type), (type))
RECORDED(void, glDeleteProgram, (GLuint program), (program))
RECORDED(void, glDeleteShader, (GLuint shader), (shader))
RECORDED(void, glDeleteTextures, (GLsizei n, const GLuint *textures), (n, textures))
RECORDED(void, glDepthFunc, (GLenum func), (func))
RECORDED(void, glDisable, (GLenum cap), (cap))
RECORDED(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
RECORDED(void, glEnable, (GLenum cap), (cap))
RECORDED(void, glEnableVertexAttribArray, (GLuint index), (index))
RECORDED(void, glGenBuffers, (GLsizei n, GLuint *buffers), (n, buffers))
RECORDED(void, glGenTextures, (GLsizei n, GLuint *textures), (n, textures))
RECORDED(GLenum, glGetError, (void), ())
RECORDED(void, glGetIntegerv, (GLenum pname, GLint *data), (pname, data))
RECORDED(void, glGetProgramiv, (GLuint program, GLenum pname, GLint *params),
         (program, pname, params))
RECORDED(GLint, glGetUniformLocation, (GLuint program, const GLchar *name), (program, name))
RECORDED(void, glLinkProgram, (GLuint program), (program))
RECORDED(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
RECORDED(void, glShaderSource,
         (GLuint shader, GLsizei count, const GLchar *const *string, const GLint *length),
         (shader, count, string, length))
RECORDED(void, glTexImage2D,
         (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
          GLint border, GLenum format, GLenum type, const void *pixels),
         (target, level, internalformat, width, height, border, format, type, pixels))
RECORDED(void, glTexParameteri, (GLenum target, GLenum pname, GLint param),
         (target, pname, param))
RECORDED(void, glUniform1i, (GLint location, GLint v0), (location, v0))
RECORDED(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))
RECORDED(void, glUseProgram, (GLuint program), (program))
RECORDED(void, glVertexAttribPointer,
         (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
          const void *pointer),
         (index, size, type, normalized, stride, pointer))
RECORDED(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height),
         (x, y, width, height))
