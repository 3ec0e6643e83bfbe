#pragma once
// Persistent object identifiers.

#include <string>

namespace Kestrin {

class UniqueID {
 public:
  // A random uid of min to max - 1 letters and digits, drawn from the
  // engine's shared generator (length first), so seeding repeats it.
  static std::string GenerateUniqueID(int min = 11, int max = 17);
};

}  // namespace Kestrin
