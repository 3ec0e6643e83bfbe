/*
 * Holds the steps shared by both grass builders: Finish moves their arrays into the mesh and adds
 * one constant normal and tangent per vertex, while ReportTooLarge logs a size they rejected.
 */
#include "render/GrassGeometry.h"

#include <cmath>

#include "engine/core/Log.h"

namespace Kestrin::grass {

void Finish(engine::Mesh& mesh, std::vector<engine::Vec3> positions, std::vector<engine::Vec2> uv,
            std::vector<uint32_t> indices) {
  // Read before positions is moved from; the normal and tangent arrays must match this length.
  const size_t n = positions.size();
  mesh.SetVertices(std::move(positions));
  mesh.SetNormals(std::vector<engine::Vec3>(n, engine::vec3::up));
  mesh.SetTangents(std::vector<engine::Vec4>(n, engine::Vec4(-1.f, 0.f, 0.f, -1.f)));
  mesh.SetUVs(std::move(uv));
  mesh.SetTriangles(std::move(indices));
}

void ReportTooLarge(const char* component, const std::string& object, double vertices) {
  engine::Log::Error(std::string(component) + " on " + object + ": " + std::to_string(std::llround(vertices)) +
                     " vertices is too many; the mesh is left empty");
}

}  // namespace Kestrin::grass
