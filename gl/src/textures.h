// Texture objects, their images and the unpack alignment, kept as GL has them and mirrored in
// OpenGL ES textures.
#pragma once

#include "es_renderer.h"

bool Texture2DEnabled();
void SetTexture2DEnabled(bool enabled);

// How the next primitives are textured: not at all unless texturing is on and the bound texture
// is complete.
EsTexturing CurrentTexturing();

// No texture objects but the default one (name 0) bound, GL's default alignment. maxEsSize is
// OpenGL ES's largest texture side.
void ResetTextureState(int maxEsSize);

// Drops every texture object without calling OpenGL ES: their context is gone.
void ForgetTextureObjects();
