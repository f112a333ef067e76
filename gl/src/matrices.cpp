#include "matrices.h"

#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>

#include "command_state.h"

namespace {

// The depths GL guarantees.
const int MODELVIEW_DEPTH = 32;
const int PROJECTION_DEPTH = 2;

const double PI = 3.14159265358979323846;

const Matrix IDENTITY = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                          0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};

Matrix modelviewStack[MODELVIEW_DEPTH];
Matrix projectionStack[PROJECTION_DEPTH];
int modelviewTop = 0;
int projectionTop = 0;
GLenum matrixMode = GL_MODELVIEW;

float normalMatrix[9];
bool normalMatrixStale = true;

Matrix &CurrentMatrix()
{
    if (matrixMode == GL_PROJECTION)
        return projectionStack[projectionTop];
    normalMatrixStale = true;
    return modelviewStack[modelviewTop];
}

Matrix Multiply(const Matrix &left, const Matrix &right)
{
    Matrix product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += left.m[k * 4 + row] * right.m[column * 4 + k];
            product.m[column * 4 + row] = sum;
        }
    }
    return product;
}

void MultiplyCurrent(const Matrix &factor)
{
    Matrix &current = CurrentMatrix();
    current = Multiply(current, factor);
}

// Rows of the modelview's upper-left 3x3 inverted and transposed: the cofactors over the
// determinant.
void ComputeNormalMatrix()
{
    const Matrix &mv = modelviewStack[modelviewTop];
    auto at = [&mv](int row, int column) { return mv.m[column * 4 + row]; };
    float cofactor[9];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int r0 = (row + 1) % 3;
            const int r1 = (row + 2) % 3;
            const int c0 = (column + 1) % 3;
            const int c1 = (column + 2) % 3;
            cofactor[row * 3 + column] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    }
    const float determinant =
        at(0, 0) * cofactor[0] + at(0, 1) * cofactor[1] + at(0, 2) * cofactor[2];
    const float scale = determinant != 0.0f ? 1.0f / determinant : 0.0f;
    for (int i = 0; i < 9; ++i)
        normalMatrix[i] = cofactor[i] * scale;
    normalMatrixStale = false;
}

} // namespace

Vector4 Transform(const Matrix &matrix, const Vector4 &vector)
{
    Vector4 result{};
    for (int row = 0; row < 4; ++row) {
        float sum = 0.0f;
        for (int k = 0; k < 4; ++k)
            sum += matrix.m[k * 4 + row] * vector.v[k];
        result.v[row] = sum;
    }
    return result;
}

const Matrix &CurrentModelview()
{
    return modelviewStack[modelviewTop];
}

const Matrix &CurrentProjection()
{
    return projectionStack[projectionTop];
}

const float *ModelviewNormalMatrix()
{
    if (normalMatrixStale)
        ComputeNormalMatrix();
    return normalMatrix;
}

void ResetMatrixState()
{
    modelviewStack[0] = IDENTITY;
    projectionStack[0] = IDENTITY;
    modelviewTop = 0;
    projectionTop = 0;
    matrixMode = GL_MODELVIEW;
    normalMatrixStale = true;
}

void GlLayerMatrixMode(GLenum mode)
{
    if (!LayerAcceptsCommand())
        return;
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    matrixMode = mode;
}

void GlLayerLoadIdentity(void)
{
    if (!LayerAcceptsCommand())
        return;
    CurrentMatrix() = IDENTITY;
}

void GlLayerPushMatrix(void)
{
    if (!LayerAcceptsCommand())
        return;
    if (matrixMode == GL_PROJECTION) {
        if (projectionTop + 1 == PROJECTION_DEPTH) {
            LayerRecordError(GL_STACK_OVERFLOW);
            return;
        }
        projectionStack[projectionTop + 1] = projectionStack[projectionTop];
        ++projectionTop;
        return;
    }
    if (modelviewTop + 1 == MODELVIEW_DEPTH) {
        LayerRecordError(GL_STACK_OVERFLOW);
        return;
    }
    modelviewStack[modelviewTop + 1] = modelviewStack[modelviewTop];
    ++modelviewTop;
}

void GlLayerPopMatrix(void)
{
    if (!LayerAcceptsCommand())
        return;
    int &top = matrixMode == GL_PROJECTION ? projectionTop : modelviewTop;
    if (top == 0) {
        LayerRecordError(GL_STACK_UNDERFLOW);
        return;
    }
    --top;
    normalMatrixStale = true;
}

void GlLayerTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (!LayerAcceptsCommand())
        return;
    Matrix translation = IDENTITY;
    translation.m[12] = x;
    translation.m[13] = y;
    translation.m[14] = z;
    MultiplyCurrent(translation);
}

void GlLayerRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (!LayerAcceptsCommand())
        return;
    const float length = std::sqrt(x * x + y * y + z * z);
    // No axis, no rotation.
    if (length == 0.0f)
        return;
    x /= length;
    y /= length;
    z /= length;
    const float radians = angle * static_cast<float>(PI / 180.0);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    Matrix rotation = IDENTITY;
    rotation.m[0] = x * x * t + c;
    rotation.m[1] = y * x * t + z * s;
    rotation.m[2] = x * z * t - y * s;
    rotation.m[4] = x * y * t - z * s;
    rotation.m[5] = y * y * t + c;
    rotation.m[6] = y * z * t + x * s;
    rotation.m[8] = x * z * t + y * s;
    rotation.m[9] = y * z * t - x * s;
    rotation.m[10] = z * z * t + c;
    MultiplyCurrent(rotation);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    if (!LayerAcceptsCommand())
        return;
    const double depth = zNear - zFar;
    const double halfAngle = fovy / 2.0 * PI / 180.0;
    const double sine = std::sin(halfAngle);
    // A projection that would divide by zero is left out, the current matrix unchanged.
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0)
        return;
    const double f = std::cos(halfAngle) / sine;
    Matrix perspective{};
    perspective.m[0] = static_cast<float>(f / aspect);
    perspective.m[5] = static_cast<float>(f);
    perspective.m[10] = static_cast<float>((zFar + zNear) / depth);
    perspective.m[11] = -1.0f;
    perspective.m[14] = static_cast<float>(2.0 * zFar * zNear / depth);
    MultiplyCurrent(perspective);
}
