#pragma once
// What the two grass components share: the mesh name, the vertex frame and
// the size limit.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/render/Mesh.h"

namespace Kestrin::grass {

inline constexpr const char* kMeshName = "GrassMesh";
// Beyond this a patch is a typo (a spacing far too fine), not grass: such a
// mesh would take gigabytes, or overflow the 32-bit indices.
inline constexpr double kMaxVertices = 16777216.0;

// Fills in the per-vertex normal (up) and tangent (-1, 0, 0, -1) and hands
// over the geometry.
void Finish(engine::Mesh& mesh, std::vector<engine::Vec3> positions, std::vector<engine::Vec2> uv,
            std::vector<uint32_t> indices);
// Logs the refusal of an oversized patch.
void ReportTooLarge(const char* component, const std::string& object, double vertices);

}  // namespace Kestrin::grass
