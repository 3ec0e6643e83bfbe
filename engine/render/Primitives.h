#pragma once
// The primitive shapes models are made of. Each fits the box `size` centred
// on the origin; triangles wind clockwise seen from outside (the engine's
// front faces), so that cross(b - a, c - a) points out of the shape.

#include "engine/render/Mesh.h"

namespace engine::primitives {

// Replaces the mesh's geometry; normals are smooth where the shape is round.
void Build(Mesh& mesh, PrimitiveType type, const Vec3& size, int segments, int rings);

}  // namespace engine::primitives
