#include "player/TheCamera.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TheCamera)

engine::Vec3 TheCamera::GetFacingFront() const {
  engine::Vec3 f = transform()->forward();
  f.y = 0.f;
  return engine::SafeNormalize(f);
}

}  // namespace Kestrin
