#include "vertices.h"

#include <vector>

#include <GL/gl.h>

#include "command_state.h"
#include "es_renderer.h"
#include "lighting.h"
#include "matrices.h"
#include "textures.h"

namespace {

float currentColour[4];
float currentNormal[3];
float currentTexCoord[2];
GLenum shadeModel = GL_SMOOTH;

// The open primitive's vertices as they were given, and the triangles drawn from them.
std::vector<EsVertex> primitiveVertices;
std::vector<EsVertex> triangles;

float Clamped(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

void AppendTriangle(const EsVertex *quad, int a, int b, int c, const float *flatColour)
{
    for (int index : {a, b, c}) {
        EsVertex vertex = quad[index];
        if (flatColour != nullptr) {
            for (int k = 0; k < 4; ++k)
                vertex.colour[k] = flatColour[k];
        }
        triangles.push_back(vertex);
    }
}

// Each quad is split along its diagonal from the first to the third vertex. Flat shading gives
// the whole quad its last vertex's colour, as GL does for separate quads.
void BuildTriangles()
{
    triangles.clear();
    // Vertices past the last whole quad are dropped.
    const int whole = static_cast<int>(primitiveVertices.size()) / 4 * 4;
    for (int first = 0; first < whole; first += 4) {
        const EsVertex *quad = &primitiveVertices[first];
        const float *flatColour = shadeModel == GL_FLAT ? quad[3].colour : nullptr;
        AppendTriangle(quad, 0, 1, 2, flatColour);
        AppendTriangle(quad, 0, 2, 3, flatColour);
    }
}

} // namespace

void ResetVertexState()
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int k = 0; k < 4; ++k)
        currentColour[k] = white[k];
    currentNormal[0] = 0.0f;
    currentNormal[1] = 0.0f;
    currentNormal[2] = 1.0f;
    currentTexCoord[0] = 0.0f;
    currentTexCoord[1] = 0.0f;
    shadeModel = GL_SMOOTH;
    primitiveVertices.clear();
}

void GlLayerShadeModel(GLenum mode)
{
    if (!LayerAcceptsCommand())
        return;
    if (mode != GL_FLAT && mode != GL_SMOOTH) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    shadeModel = mode;
}

void GlLayerColor3f(GLfloat red, GLfloat green, GLfloat blue)
{
    if (!LayerContextCurrent())
        return;
    currentColour[0] = red;
    currentColour[1] = green;
    currentColour[2] = blue;
    currentColour[3] = 1.0f;
}

void GlLayerNormal3f(GLfloat nx, GLfloat ny, GLfloat nz)
{
    if (!LayerContextCurrent())
        return;
    currentNormal[0] = nx;
    currentNormal[1] = ny;
    currentNormal[2] = nz;
}

void GlLayerTexCoord2f(GLfloat s, GLfloat t)
{
    if (!LayerContextCurrent())
        return;
    currentTexCoord[0] = s;
    currentTexCoord[1] = t;
}

void GlLayerBegin(GLenum mode)
{
    if (!LayerAcceptsCommand())
        return;
    if (mode != GL_QUADS) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    primitiveVertices.clear();
    LayerSetInsideBeginEnd(true);
}

void GlLayerVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    // Outside glBegin and glEnd a vertex draws nothing.
    if (!LayerContextCurrent() || !LayerInsideBeginEnd())
        return;
    const Vector4 eye = Transform(CurrentModelview(), Vector4{{x, y, z, 1.0f}});
    const Vector4 clip = Transform(CurrentProjection(), eye);
    EsVertex vertex{};
    for (int k = 0; k < 4; ++k)
        vertex.clip[k] = clip.v[k];
    if (LightingEnabled()) {
        // Normals are carried by the inverse transpose and, as GL_NORMALIZE is off, not
        // rescaled.
        const float *n = ModelviewNormalMatrix();
        const float eyeNormal[3] = {
            n[0] * currentNormal[0] + n[1] * currentNormal[1] + n[2] * currentNormal[2],
            n[3] * currentNormal[0] + n[4] * currentNormal[1] + n[5] * currentNormal[2],
            n[6] * currentNormal[0] + n[7] * currentNormal[1] + n[8] * currentNormal[2]};
        LightVertex(eye, eyeNormal, vertex.colour);
    } else {
        for (int k = 0; k < 4; ++k)
            vertex.colour[k] = Clamped(currentColour[k]);
    }
    vertex.texCoord[0] = currentTexCoord[0];
    vertex.texCoord[1] = currentTexCoord[1];
    vertex.texCoord[2] = 1.0f;
    primitiveVertices.push_back(vertex);
}

void GlLayerEnd(void)
{
    if (!LayerContextCurrent())
        return;
    if (!LayerInsideBeginEnd()) {
        LayerRecordError(GL_INVALID_OPERATION);
        return;
    }
    LayerSetInsideBeginEnd(false);
    BuildTriangles();
    if (!triangles.empty())
        EsDrawTriangles(triangles.data(), static_cast<int>(triangles.size()), CurrentTexturing());
    primitiveVertices.clear();
}
