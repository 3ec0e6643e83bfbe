#pragma once
// CRC-32 (the zlib / PNG polynomial), for detecting damaged files. Any single
// flipped bit and any burst of up to 32 bits changes it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// Continues a running checksum: Crc32(b, Crc32(a)) == Crc32(a + b).
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);
inline uint32_t Crc32(std::string_view data, uint32_t crc = 0) { return Crc32(data.data(), data.size(), crc); }

}  // namespace engine
