/*
 * Formats saved vectors and rotations as bracketed, comma-separated text, with a rotation's w
 * last, although the engine's Quat constructor takes it first.
 */
#include "core/Vector3Data.h"

#include "engine/core/Strings.h"

namespace Kestrin {

std::string Vector3Data::ToString() const {
  return "[" + engine::FormatFloat(x) + ", " + engine::FormatFloat(y) + ", " + engine::FormatFloat(z) + "]";
}

std::string QuaternionData::ToString() const {
  return "[" + engine::FormatFloat(x) + ", " + engine::FormatFloat(y) + ", " + engine::FormatFloat(z) + ", " +
         engine::FormatFloat(w) + "]";
}

}  // namespace Kestrin
