/*
 * Builds a flat disc from one centre vertex and precision + 1 spokes of evenly spaced ring
 * vertices. Awake runs RefreshMesh, which hands the result of CreateMesh to the object's
 * MeshFilter if there is one. The index arithmetic relies on the vertex order: centre first, then
 * spoke by spoke, each from the inner ring outwards.
 */
#include "render/GrassCircle.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/core/Math.h"
#include "render/GrassGeometry.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(GrassCircle)


void GrassCircle::Awake() {
  mesh = GetComponent<engine::MeshFilter>();
  render = GetComponent<engine::MeshRenderer>();
  RefreshMesh();
}

void GrassCircle::RefreshMesh() {
  if (!mesh) mesh = GetComponent<engine::MeshFilter>();
  if (mesh) mesh->SetMesh(CreateMesh());
}

std::shared_ptr<engine::Mesh> GrassCircle::CreateMesh() const {
  auto out = std::make_shared<engine::Mesh>(grass::kMeshName);
  // The negated comparisons also turn away NaN lengths.
  if (precision <= 0 || !(radius >= 0.01f) || !(spacing >= 0.01f)) return out;
  const double rings_d = static_cast<double>(radius) / spacing;
  // Estimated in doubles before anything is narrowed to int; the extra 0.5 allows for the ring
  // count rounding up.
  const double vertices = (std::max(rings_d, 1.0) + 0.5) * (static_cast<double>(precision) + 1.0) + 1.0;
  if (!(vertices <= grass::kMaxVertices)) {
    grass::ReportTooLarge("GrassCircle", gameObject() ? gameObject()->name : "", vertices);
    return out;
  }
  const int k = engine::RoundHalfEven(rings_d);
  // At least one ring, and the outermost lies on the radius: radius 1 with spacing 0.3 gives 3
  // rings at 1/3, 2/3 and 1.
  const int d = std::max(k, 1);
  const int g = k >= 2 ? k - 1 : 0;
  const size_t count = static_cast<size_t>(d) * static_cast<size_t>(precision + 1) + 1;
  std::vector<engine::Vec3> pos;
  std::vector<engine::Vec2> uv;
  pos.reserve(count);
  uv.reserve(count);
  pos.emplace_back(0.f, 0.f, 0.f);
  uv.emplace_back(0.5f, 0.5f);
  // The last spoke repeats the first at 360 degrees, so the index loop needs no wrap-around.
  for (int s = 0; s <= precision; ++s) {
    const float a = static_cast<float>(s) * 360.f / static_cast<float>(precision) * engine::kDeg2Rad;
    const float ca = std::cos(a), sa = std::sin(a);
    for (int q = 1; q <= d; ++q) {
      const float rho = static_cast<float>(q) / static_cast<float>(d) * radius;
      pos.emplace_back(ca * rho, 0.f, sa * rho);
      uv.emplace_back(std::clamp(ca * rho * 0.5f / radius + 0.5f, 0.f, 1.f),
                      std::clamp(sa * rho * 0.5f / radius + 0.5f, 0.f, 1.f));
    }
  }
  std::vector<uint32_t> idx;
  idx.reserve(static_cast<size_t>(precision) * static_cast<size_t>(g * 6 + 3));
  const uint32_t ud = static_cast<uint32_t>(d);
  for (uint32_t s = 0; s < static_cast<uint32_t>(precision); ++s) {
    const uint32_t h = s * ud;
    idx.insert(idx.end(), {0u, h + ud + 1, h + 1});
    for (uint32_t t = 0; t < static_cast<uint32_t>(g); ++t) {
      const uint32_t l = h + t + 1;
      // Two triangles fill each gap between neighbouring rings, wound like the centre triangle.
      // Radius 2, spacing 0.5 and precision 10 give 45 vertices and 70 triangles.
      idx.insert(idx.end(), {l, l + ud, l + 1, l + ud, l + ud + 1, l + 1});
    }
  }
  grass::Finish(*out, std::move(pos), std::move(uv), std::move(idx));
  return out;
}

}  // namespace Kestrin
