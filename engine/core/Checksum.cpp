#include "engine/core/Checksum.h"

#include <zlib.h>

namespace engine {

// zlib's own: the same polynomial and running value, and about three times
// faster than a table walked eight bytes at a time (a kept world of a few
// megabytes is checked at every start).
uint32_t Crc32(const void* data, size_t size, uint32_t crc) {
  return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(data), size));
}

}  // namespace engine
