/*
 * Returns the version string fixed at compile time by the KESTRIN_VERSION macro.
 */
#include "core/Version.h"

namespace Kestrin {

const char* ApplicationVersion() { return KESTRIN_VERSION; }

}  // namespace Kestrin
