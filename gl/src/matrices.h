// The modelview and projection matrix stacks, and the arithmetic on their 4x4 matrices.
#pragma once

// Column-major, as GL stores them: element (row, column) is m[column * 4 + row].
struct Matrix {
    float m[16];
};

// x, y, z, w.
struct Vector4 {
    float v[4];
};

Vector4 Transform(const Matrix &matrix, const Vector4 &vector);

const Matrix &CurrentModelview();
const Matrix &CurrentProjection();

// The inverse transpose of the modelview's upper-left 3x3, which carries normals into eye
// coordinates (row-major, 9 elements).
const float *ModelviewNormalMatrix();

// Both stacks one deep and holding the identity, the modelview stack current.
void ResetMatrixState();
