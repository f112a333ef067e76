// OpenGL 1.1 as the scene uses it, for builds whose only graphics library is OpenGL ES 2.0
// (WebGL 1). Names, types and values are GL's; the bodies live in gl/src.
#pragma once

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
typedef int GLint;
typedef int GLsizei;
typedef unsigned int GLuint;
typedef unsigned char GLubyte;
typedef float GLfloat;
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

#define GL_FALSE 0
#define GL_TRUE 1

#define GL_NO_ERROR 0
#define GL_INVALID_ENUM 0x0500
#define GL_INVALID_VALUE 0x0501
#define GL_INVALID_OPERATION 0x0502
#define GL_STACK_OVERFLOW 0x0503
#define GL_STACK_UNDERFLOW 0x0504
#define GL_OUT_OF_MEMORY 0x0505

#define GL_QUADS 0x0007

#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_COLOR_BUFFER_BIT 0x00004000

#define GL_NEVER 0x0200
#define GL_LESS 0x0201
#define GL_EQUAL 0x0202
#define GL_LEQUAL 0x0203
#define GL_GREATER 0x0204
#define GL_NOTEQUAL 0x0205
#define GL_GEQUAL 0x0206
#define GL_ALWAYS 0x0207

#define GL_LIGHTING 0x0B50
#define GL_DEPTH_TEST 0x0B71
#define GL_TEXTURE_2D 0x0DE1
#define GL_LIGHT0 0x4000
#define GL_LIGHT1 0x4001
#define GL_LIGHT2 0x4002
#define GL_LIGHT3 0x4003
#define GL_LIGHT4 0x4004
#define GL_LIGHT5 0x4005
#define GL_LIGHT6 0x4006
#define GL_LIGHT7 0x4007

#define GL_AMBIENT 0x1200
#define GL_DIFFUSE 0x1201
#define GL_POSITION 0x1203

#define GL_FLAT 0x1D00
#define GL_SMOOTH 0x1D01

#define GL_PERSPECTIVE_CORRECTION_HINT 0x0C50
#define GL_DONT_CARE 0x1100
#define GL_FASTEST 0x1101
#define GL_NICEST 0x1102

#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701

#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
#define GL_NEAREST_MIPMAP_NEAREST 0x2700
#define GL_LINEAR_MIPMAP_NEAREST 0x2701
#define GL_NEAREST_MIPMAP_LINEAR 0x2702
#define GL_LINEAR_MIPMAP_LINEAR 0x2703

#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_UNSIGNED_BYTE 0x1401
#define GL_RGB 0x1907
#define GL_RGBA 0x1908
#define GL_LUMINANCE 0x1909
#define GL_LUMINANCE_ALPHA 0x190A

#define GL_MAX_TEXTURE_SIZE 0x0D33

#define GL_VENDOR 0x1F00
#define GL_RENDERER 0x1F01
#define GL_VERSION 0x1F02
#define GL_EXTENSIONS 0x1F03

// OpenGL ES exports functions of the same names, which the layer calls: its own entry points
// carry names of their own, under which its sources define them, and callers reach them under
// GL's.
#define glBegin GlLayerBegin
#define glBindTexture GlLayerBindTexture
#define glClear GlLayerClear
#define glClearColor GlLayerClearColor
#define glClearDepth GlLayerClearDepth
#define glColor3f GlLayerColor3f
#define glDeleteTextures GlLayerDeleteTextures
#define glDepthFunc GlLayerDepthFunc
#define glDisable GlLayerDisable
#define glEnable GlLayerEnable
#define glEnd GlLayerEnd
#define glGenTextures GlLayerGenTextures
#define glGetError GlLayerGetError
#define glGetIntegerv GlLayerGetIntegerv
#define glGetString GlLayerGetString
#define glHint GlLayerHint
#define glLightfv GlLayerLightfv
#define glLoadIdentity GlLayerLoadIdentity
#define glMatrixMode GlLayerMatrixMode
#define glNormal3f GlLayerNormal3f
#define glPixelStorei GlLayerPixelStorei
#define glPopMatrix GlLayerPopMatrix
#define glPushMatrix GlLayerPushMatrix
#define glRotatef GlLayerRotatef
#define glShadeModel GlLayerShadeModel
#define glTexCoord2f GlLayerTexCoord2f
#define glTexImage2D GlLayerTexImage2D
#define glTexParameteri GlLayerTexParameteri
#define glTranslatef GlLayerTranslatef
#define glVertex3f GlLayerVertex3f
#define glViewport GlLayerViewport

#ifdef __cplusplus
extern "C" {
#endif

void glBegin(GLenum mode);
void glBindTexture(GLenum target, GLuint texture);
void glClear(GLbitfield mask);
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void glClearDepth(GLclampd depth);
void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
void glDeleteTextures(GLsizei n, const GLuint *textures);
void glDepthFunc(GLenum func);
void glDisable(GLenum cap);
void glEnable(GLenum cap);
void glEnd(void);
void glGenTextures(GLsizei n, GLuint *textures);
GLenum glGetError(void);
void glGetIntegerv(GLenum pname, GLint *params);
const GLubyte *glGetString(GLenum name);
void glHint(GLenum target, GLenum mode);
void glLightfv(GLenum light, GLenum pname, const GLfloat *params);
void glLoadIdentity(void);
void glMatrixMode(GLenum mode);
void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz);
void glPixelStorei(GLenum pname, GLint param);
void glPopMatrix(void);
void glPushMatrix(void);
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void glShadeModel(GLenum mode);
void glTexCoord2f(GLfloat s, GLfloat t);
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid *pixels);
void glTexParameteri(GLenum target, GLenum pname, GLint param);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);

#ifdef __cplusplus
}
#endif
