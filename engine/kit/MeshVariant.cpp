/*
 * On waking, hashes the object's position into an index and hands that mesh to its MeshFilter.
 */
#include "engine/kit/MeshVariant.h"

#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/kit/KitRandom.h"
#include "engine/render/MeshFilter.h"

namespace engine {

KESTRIN_REFLECT_IMPL(MeshVariant)

size_t MeshVariant::PickFor(const Vec3& position, size_t count, int salt) {
  // Also keeps count - 1 below from wrapping round.
  if (count == 0) return 0;
  // Whole decimetres, so a float's last bits never change the pick.
  const Vec3 cell(std::round(position.x * 10.f), 0.f, std::round(position.z * 10.f));
  const float h = kit::Hash01(cell * 0.1f, 0x5EEDu + static_cast<uint32_t>(salt));
  // With three meshes, h = 0.7 gives 2.1, so index 2.
  return std::min(count - 1, static_cast<size_t>(h * static_cast<float>(count)));
}

void MeshVariant::Awake() {
  if (meshes.empty()) return;
  Mesh* pick = meshes[PickFor(transform()->position(), meshes.size(), salt)];
  // A null entry in the list leaves the filter's mesh as it was.
  if (auto* filter = GetComponent<MeshFilter>(); filter && pick) filter->SetMesh(pick);
}

}  // namespace engine
