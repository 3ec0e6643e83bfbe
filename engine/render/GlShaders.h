#pragma once
// GLSL sources of the OpenGL back end, written once for both OpenGL 3.3 core
// and OpenGL ES 3.0 (only features both have): the version line and
// precision statements are put in front when they are compiled. The lit and
// depth shaders come in variants: with ALPHA_TEST defined they discard
// cut-out fragments; without, they keep early depth testing, which a
// shader that may discard loses on most GPUs. SKINNED variants draw
// skinned meshes. WATER variants move the surface in waves, shade it by its
// facets and draw shore foam.

namespace engine::glsl {

// Vertex inputs.
inline constexpr int kPosition = 0, kNormal = 1, kUv = 2, kColor = 3, kTangent = 4, kModel = 5;  // 5..8
inline constexpr int kBoneIndices = 9, kBoneWeights = 10;
// Per instance: its material's "_Color", which multiplies the lit shader's albedo.
inline constexpr int kTint = 11;
// With SKINNED defined, the lit and depth shaders bend each vertex by up to
// four matrices of the uniform block "Bones" (kMaxBones of them, binding 0).
inline constexpr int kMaxBones = 128;
inline constexpr int kBonesBinding = 0;

extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kGuiVertex;
extern const char* const kGuiFragment;

}  // namespace engine::glsl
