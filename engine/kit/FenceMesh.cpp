/*
 * Builds a fence along x from boxes, plus cones for stake points, in one of three styles. The
 * small lambdas for wood colour, skew, posts and rails share one random generator and are combined
 * differently by each style. Sizes and counts are clamped here as well, so values that Check
 * reports still cannot cause a division by zero.
 */
#include "engine/kit/FenceMesh.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "engine/kit/KitRandom.h"
#include "engine/kit/MeshBuilder.h"

namespace engine {

KESTRIN_REFLECT_IMPL(FenceMesh)

void FenceMesh::Check(ReadContext& ctx, const JsonPath& at) const {
  if (length <= 0.f || height <= 0.f) ctx.Error(at, "a fence needs a length and a height above 0");
  if (planks < 1 || planks > 64) ctx.Error(JsonPath(at, "planks"), "planks runs from 1 to 64");
}

void FenceMesh::BuildInto(kit::MeshBuilder& b) const {
  kit::KitRandom rng(useed(1));
  const float len = std::max(length, 0.01f), h = std::max(height, 0.01f);
  const int n = std::clamp(planks, 1, 64);
  auto wood = [&] { return kit::Vary(kit::Pick(colors, rng.Value()), 0.08f, rng.Value()); };
  auto skew = [&](float deg) { return Vec3(rng.Range(-deg, deg), rng.Range(-deg, deg), rng.Range(-deg, deg)); };
  // The default jitter of 0.03 gives 1.2 degrees.
  const float tilt = jitter * 40.f;  // degrees of wobble that move a plank end about `jitter`
  // Centred at half its height so that it stands on y = 0.
  auto post = [&](float x, float top) {
    b.Primitive(PrimitiveType::Box, Vec3(post_width, top, post_width), Vec3(x, top * 0.5f, 0.f), skew(tilt * 0.3f),
                wood());
  };
  auto rail = [&](float y, float z, float w) {
    b.Primitive(PrimitiveType::Box, Vec3(len + rng.Range(0.f, jitter * 2.f), w, thickness),
                Vec3(rng.Range(-jitter, jitter), y, z), Vec3(0.f, rng.Range(-tilt, tilt) * 0.2f, rng.Range(-tilt, tilt)),
                wood());
  };

  switch (style) {
    case FenceStyle::Rails: {
      // At least two posts, since the spacing divides by np - 1. With length 2, three posts stand
      // at x = -1, 0 and 1.
      const int np = std::clamp(posts, 2, 32);
      for (int i = 0; i < np; ++i)
        post(-len * 0.5f + len * static_cast<float>(i) / static_cast<float>(np - 1), h * rng.Range(0.97f, 1.03f));
      // Spreads rails from 0.3h to 0.85h: three sit at 0.3h, 0.575h and 0.85h, a single one at
      // 0.3h.
      for (int i = 0; i < n; ++i)
        rail(h * (0.3f + 0.55f * static_cast<float>(i) / static_cast<float>(std::max(n - 1, 1))), post_width * 0.5f,
             plank_height);
      break;
    }
    case FenceStyle::Palisade: {
      const float w = len / static_cast<float>(n);
      for (int i = 0; i < n; ++i) {
        const float x = -len * 0.5f + w * (static_cast<float>(i) + 0.5f);
        const float top = h * rng.Range(0.88f, 1.f);
        // Colour and lean are drawn once per stake so that its body and point match.
        const Color c = wood();
        const Vec3 lean = skew(tilt * 0.25f);
        // The body stops half a stake width below `top`, leaving room for the point.
        b.Primitive(PrimitiveType::Box, Vec3(w * 0.9f, top - w * 0.5f, thickness * 2.f),
                    Vec3(x, (top - w * 0.5f) * 0.5f, 0.f), lean, c);
        b.Primitive(PrimitiveType::Cone, Vec3(w * 1.15f, w * 0.9f, thickness * 2.6f), Vec3(x, top - w * 0.05f, 0.f),
                    Vec3(lean.x, 45.f, lean.z), c, 4);
      }
      // Stakes reach back to z = -thickness, so a rail centred at -1.5 thickness rests against
      // their backs.
      rail(h * 0.25f, -thickness * 1.5f, plank_height);
      rail(h * 0.7f, -thickness * 1.5f, plank_height);
      break;
    }
    case FenceStyle::Planks: {
      // Set in by half a post width, so the outer faces end at the fence's length.
      post(-len * 0.5f + post_width * 0.5f, h * 1.06f);
      post(len * 0.5f - post_width * 0.5f, h * 1.06f);
      const float ph = h / static_cast<float>(n);
      // Each plank fills 0.92 of its share of the height, leaving a narrow gap, and its back lies
      // against the front of the posts.
      for (int i = 0; i < n; ++i)
        rail(ph * (static_cast<float>(i) + 0.5f), post_width * 0.5f + thickness * 0.5f, ph * 0.92f);
      break;
    }
  }
}

}  // namespace engine
