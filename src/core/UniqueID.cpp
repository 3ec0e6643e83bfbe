#include "core/UniqueID.h"

#include "engine/core/Random.h"

namespace Kestrin {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
}

std::string UniqueID::GenerateUniqueID(int min, int max) {
  int n = engine::Random::Range(min, max);
  std::string out;
  out.reserve(static_cast<size_t>(n > 0 ? n : 0));
  for (int i = 0; i < n; ++i) out += kAlphabet[engine::Random::Range(0, 62)];
  return out;
}

}  // namespace Kestrin
