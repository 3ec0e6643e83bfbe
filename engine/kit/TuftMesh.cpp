/*
 * Builds each tuft from a scale and colour pick its blades share, then draws a direction, offset,
 * height and lean for each blade. Check only reports bad settings, so BuildInto clamps the counts
 * again itself. The random choices all come from one generator, so an added or removed draw
 * changes those that follow it.
 */
#include "engine/kit/TuftMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/kit/KitRandom.h"
#include "engine/kit/MeshBuilder.h"

namespace engine {

KESTRIN_REFLECT_IMPL(TuftMesh)

void TuftMesh::Check(ReadContext& ctx, const JsonPath& at) const {
  if (count < 0 || count > 20000) ctx.Error(JsonPath(at, "count"), "count runs from 0 to 20000");
  if (height <= 0.f) ctx.Error(JsonPath(at, "height"), "blades need a height above 0");
}

void TuftMesh::BuildInto(kit::MeshBuilder& b) const {
  kit::KitRandom rng(useed(1));
  const int tufts = std::clamp(count, 0, 20000);
  for (int t = 0; t < tufts; ++t) {
    Vec3 at(0.f);
    if (radius > 0.f) {
      // The square root spreads tufts evenly by area: a draw of 0.25 lands at half the radius, and
      // the disc within holds a quarter of the area.
      const float d = radius * std::sqrt(rng.Value()), a = rng.Range(0.f, 6.2831853f);
      at = Vec3(std::cos(a) * d, 0.f, std::sin(a) * d);
    }
    const float scale = rng.Range(0.75f, 1.25f);
    const float pick = rng.Value();
    for (int i = 0; i < std::clamp(blades, 1, 32); ++i) {
      const float a = rng.Range(0.f, 6.2831853f);
      const Vec3 out(std::cos(a), 0.f, std::sin(a));
      const Vec3 side(-out.z, 0.f, out.x);
      const Vec3 base = at + out * (spread * rng.Value());
      const float bh = height * scale * rng.Range(0.7f, 1.15f);
      const Vec3 tip = base + Vec3(0.f, bh, 0.f) + out * (lean * bh * rng.Range(0.5f, 1.f));
      const float w = width * 0.5f * scale;
      const Color col = kit::Vary(kit::Pick(colors, std::fmod(pick + rng.Range(0.f, 0.35f), 1.f)), 0.08f, rng.Value());
      b.TwoSided(base - side * w, tip, base + side * w, col, &vec3::up);
    }
  }
}

}  // namespace engine
