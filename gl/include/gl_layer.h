// The back end's side of the GL layer. GL state belongs to a context: the back end tells the
// layer when an OpenGL ES context becomes current and when it goes, and the layer keeps its own
// objects and GL's state in step.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Called with a new OpenGL ES 2.0 context current (a first one, one made again after F1, or one
// restored after the browser took it). Everything starts at GL's defaults: lighting off, no
// texture objects, identity matrices. Returns 1, or 0 when the layer cannot build its shader
// program in that context.
int GlLayerContextCreated(void);

// Called when the current context is destroyed or lost, before or after the fact: the layer
// drops what it held there without calling OpenGL ES. Until the next GlLayerContextCreated the
// GL calls do nothing and glGetString gives NULL, as with no context current.
void GlLayerContextLost(void);

#ifdef __cplusplus
}
#endif
