// One libFuzzer target; KESTRIN_FUZZ_TARGET names its entry point (see
// tests/fuzz/FuzzTargets.h and the KESTRIN_BUILD_FUZZ block of CMakeLists.txt).

#include "core/GameFeatures.h"
#include "fuzz/FuzzTargets.h"

// Content names its classes by type name, as in the game.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Kestrin::RegisterGameFeatures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KESTRIN_FUZZ_TARGET(data, size);
  return 0;
}
