#pragma once
// A generated world as the data folder keeps it, so that the next start of
// the same world loads what the first one worked out: the zones (site,
// biome, seed, corners), the island's height grid, every floor's mesh and
// the tree of its collider, and what was placed where. One binary file per
// seed: a head with the format's version, the seed, the key of the content
// the world was made from and a checksum of the rest. Reading checks all of
// it and every count and index, so a damaged, foreign or stale file is
// refused with its reason and never read past its end.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace Kestrin::WorldGen {

struct WorldCache {
  struct Object {
    int group = 0;
    std::string template_name;
    engine::Vec3 pos{0.f};
    engine::Quat rot{1.f, 0.f, 0.f, 0.f};
    float scale = 1.f;
  };
  struct Zone {
    engine::Vec3 site{0.f};
    std::string biome;  // the biome's id
    int seed = 0;
    std::vector<uint32_t> corners;  // into WorldCache::corners, in border order
    // The floor cut from the height grid (none with flat floors), and its
    // collider's tree (none when it has no collider).
    std::vector<engine::Vec3> positions;
    std::vector<engine::Color> colors;
    std::vector<int> triangles;
    std::vector<uint8_t> tree;
    std::vector<Object> objects;
  };

  std::vector<engine::Vec3> corners;
  std::vector<Zone> zones;
  int start_zone = -1;  // none
  std::vector<float> heights;  // the island's grid, empty with flat floors
  std::vector<engine::Color> colors;

  std::string Write(int seed, const std::string& key) const;
  // False with the reason when the bytes are not a world of this seed and key.
  bool Read(const std::string& bytes, int seed, const std::string& key, std::string& why);

  // A folder of kept worlds holds only the `keep` most recently used (a
  // world's files share its base name; its newest file says when it was
  // used), and always `in_use`: every random island would add megabytes.
  // Files that are no kept world's are left alone. Gives the bases removed.
  static std::vector<std::string> Prune(const std::filesystem::path& folder, const std::string& in_use, size_t keep);
  // A world read back counts as used now.
  static void MarkUsed(const std::filesystem::path& file);
};

}  // namespace Kestrin::WorldGen
