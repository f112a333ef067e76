#include "lighting.h"

#include <algorithm>
#include <cmath>

#include "command_state.h"

namespace {

const int LIGHT_COUNT = 8;

// The material nobody changes: GL's defaults. Its specular and emission are black, so the
// specular term and the emission drop out of the equation.
const float MATERIAL_AMBIENT[4] = {0.2f, 0.2f, 0.2f, 1.0f};
const float MATERIAL_DIFFUSE[4] = {0.8f, 0.8f, 0.8f, 1.0f};
const float SCENE_AMBIENT[4] = {0.2f, 0.2f, 0.2f, 1.0f};

// The spot cut-off stays 180 and the attenuation 1, as no call changes them.
struct Light {
    bool enabled;
    float ambient[4];
    float diffuse[4];
    // In eye coordinates, as the modelview was when it was set.
    float position[4];
};

bool lightingEnabled = false;
Light lights[LIGHT_COUNT];

int LightIndex(GLenum cap)
{
    if (cap < GL_LIGHT0 || cap > GL_LIGHT7)
        return -1;
    return static_cast<int>(cap - GL_LIGHT0);
}

} // namespace

bool LightingEnabled()
{
    return lightingEnabled;
}

void SetLightingEnabled(bool enabled)
{
    lightingEnabled = enabled;
}

bool SetLightEnabled(GLenum cap, bool enabled)
{
    const int index = LightIndex(cap);
    if (index < 0)
        return false;
    lights[index].enabled = enabled;
    return true;
}

void ResetLightState()
{
    lightingEnabled = false;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        // Light 0 alone is white by default.
        const float diffuse = i == 0 ? 1.0f : 0.0f;
        lights[i] = Light{false,
                          {0.0f, 0.0f, 0.0f, 1.0f},
                          {diffuse, diffuse, diffuse, 1.0f},
                          {0.0f, 0.0f, 1.0f, 0.0f}};
    }
}

void LightVertex(const Vector4 &eyePosition, const float (&normal)[3], float (&colour)[4])
{
    float sum[3];
    for (int c = 0; c < 3; ++c)
        sum[c] = MATERIAL_AMBIENT[c] * SCENE_AMBIENT[c];
    const float w = eyePosition.v[3];
    for (const Light &light : lights) {
        if (!light.enabled)
            continue;
        // The unit vector from the vertex to the light; a light at w = 0 is a direction.
        float toLight[3];
        for (int c = 0; c < 3; ++c) {
            toLight[c] = light.position[3] != 0.0f
                             ? light.position[c] / light.position[3] - eyePosition.v[c] / w
                             : light.position[c];
        }
        const float length = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] +
                                       toLight[2] * toLight[2]);
        float facing = 0.0f;
        if (length > 0.0f) {
            facing = (normal[0] * toLight[0] + normal[1] * toLight[1] + normal[2] * toLight[2]) /
                     length;
        }
        facing = std::max(facing, 0.0f);
        for (int c = 0; c < 3; ++c) {
            sum[c] += MATERIAL_AMBIENT[c] * light.ambient[c] +
                      facing * MATERIAL_DIFFUSE[c] * light.diffuse[c];
        }
    }
    for (int c = 0; c < 3; ++c)
        colour[c] = std::min(std::max(sum[c], 0.0f), 1.0f);
    // GL takes the lit alpha from the material's diffuse alpha.
    colour[3] = MATERIAL_DIFFUSE[3];
}

void GlLayerLightfv(GLenum light, GLenum pname, const GLfloat *params)
{
    if (!LayerAcceptsCommand())
        return;
    const int index = LightIndex(light);
    if (index < 0 || (pname != GL_AMBIENT && pname != GL_DIFFUSE && pname != GL_POSITION)) {
        LayerRecordError(GL_INVALID_ENUM);
        return;
    }
    Light &target = lights[index];
    if (pname == GL_POSITION) {
        const Vector4 eye =
            Transform(CurrentModelview(), Vector4{{params[0], params[1], params[2], params[3]}});
        std::copy(eye.v, eye.v + 4, target.position);
        return;
    }
    std::copy(params, params + 4, pname == GL_AMBIENT ? target.ambient : target.diffuse);
}
