#pragma once
// The renderer's GLSL, written once for both targets: each source is the body after a header
// line that GlProgram supplies ("#version 330 core" or "#version 300 es" with precisions).

namespace engine::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace engine::shaders
