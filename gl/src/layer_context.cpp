// The context's life: each module starts afresh with a new context and forgets what it held in
// one that goes. Nothing else of the layer calls here.
#include "gl_layer.h"

#include "command_state.h"
#include "es_renderer.h"
#include "lighting.h"
#include "matrices.h"
#include "textures.h"
#include "vertices.h"

int GlLayerContextCreated(void)
{
    GlLayerContextLost();
    if (!EsCreateRenderer())
        return 0;
    ResetMatrixState();
    ResetLightState();
    ResetTextureState(EsMaxTextureSize());
    ResetVertexState();
    ResetCommandState(true);
    return 1;
}

void GlLayerContextLost(void)
{
    ResetCommandState(false);
    ForgetTextureObjects();
    EsForgetRenderer();
}
