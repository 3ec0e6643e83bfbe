/*
 * Checks the store of generated worlds in two respects: which files pruning leaves in a folder,
 * and whether a written world reads back unchanged. The pruning cases put real files with set ages
 * into a temporary folder and compare both what is left on disk and the names Prune returns. The
 * round trip uses one small and one large floor to reach both index widths, then alters single
 * indices to see the read refuse them.
 */
#include "worldgen/WorldCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/core/Files.h"

namespace Kestrin::WorldGen {
namespace {

namespace fs = std::filesystem;

// Files of a folder, each made the given number of hours ago.
struct File {
  const char* name;
  int hours_ago;
};

TEST(WorldCacheTest, PruningKeepsTheMostRecentlyUsedWorldsAndTheOneInUse) {
  struct Case {
    const char* what;
    // Counts worlds, not files; a world may have several files.
    size_t keep;
    std::string in_use;
    std::vector<File> files;
    std::set<std::string> left;
    // World names without an extension, while left holds whole file names.
    std::set<std::string> removed;
  };
  const std::vector<File> three{{"a_1.world", 3}, {"a_1.navtiles", 3}, {"a_2.world", 2}, {"a_2.navtiles", 2},
                                {"a_3.world", 1}, {"a_3.navtiles", 1}};
  // A world is as recent as its newest file. In the fourth case a_1.world is 5 hours old but
  // a_1.navtiles is new, so with room for one world a_1 stays and a_2, an hour old, goes. The
  // world in use fills one of the places whatever its age, and it stays even when keep is 0.
  for (const Case& c : std::vector<Case>{
           {"the newest two", 2, "a_9", three, {"a_2.world", "a_2.navtiles", "a_3.world", "a_3.navtiles"}, {"a_1"}},
           {"the oldest in use takes a place", 2, "a_1", three, {"a_1.world", "a_1.navtiles", "a_3.world", "a_3.navtiles"}, {"a_2"}},
           {"in use even with no room", 0, "a_1", three, {"a_1.world", "a_1.navtiles"}, {"a_2", "a_3"}},
           {"a world's newest file counts", 1, "", {{"a_1.world", 5}, {"a_1.navtiles", 0}, {"a_2.world", 1}},
            {"a_1.world", "a_1.navtiles"}, {"a_2"}},
           {"a cut-short write goes with its world", 1, "a_2",
            {{"a_1.world", 1}, {"a_1.world.tmp", 0}, {"a_2.world", 3}, {"a_2.navtiles.tmp", 2}},
            {"a_2.world", "a_2.navtiles.tmp"}, {"a_1"}},
           {"other files stay", 1, "a_3",
            {{"notes.txt", 9}, {"a_1.worlds", 9}, {"a_1.world", 2}, {"a_3.world", 1}},
            {"notes.txt", "a_1.worlds", "a_3.world"}, {"a_1"}},
       }) {
    SCOPED_TRACE(c.what);
    const fs::path folder = test::MakeTempFolder("prune");
    // Taken once, so the ages within a case differ by whole hours.
    const auto now = fs::file_time_type::clock::now();
    for (const File& f : c.files) {
      ASSERT_TRUE(engine::files::WriteFileAtomic(folder / f.name, "x"));
      // Set after the write, which would otherwise leave the current time on the file.
      fs::last_write_time(folder / f.name, now - std::chrono::hours(f.hours_ago));
    }
    const std::vector<std::string> removed = WorldCache::Prune(folder, c.in_use, c.keep);
    std::set<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, c.left);
    // Compared as a set, so the order in which worlds are removed does not matter.
    EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), c.removed);
    fs::remove_all(folder);
  }
}

// Floors are kept compactly (colours by palette, indices in two bytes when
// they fit): what comes back is what went in, bit for bit, also past the
// narrow form's reach.
TEST(WorldCacheTest, AWorldComesBackAsItWasWrittenWithNarrowAndWideIndices) {
  WorldCache w;
  w.corners = {{0.f, 0.f, 0.f}, {4.f, 0.f, 0.f}, {0.f, 0.f, 4.f}};
  w.heights = {0.f, 1.f, -0.f, 2.5f};
  // The first two colours are equal and can share a palette entry. The last two differ only in the
  // sign of a zero: they compare equal with ==, yet must come back as separate values.
  w.colors = {{0.1f, 0.2f, 0.3f, 1.f}, {0.1f, 0.2f, 0.3f, 1.f}, {-0.f, 0.f, 0.f, 1.f}, {0.f, 0.f, 0.f, 1.f}};
  // Two bytes reach 65,536 values, so 7 points fit the narrow form and 70,000 do not.
  for (size_t points : {size_t{7}, size_t{70000}}) {
    WorldCache::Zone z;
    z.biome = "forest";
    z.seed = -3;
    z.corners = {0, 1, 2};
    for (size_t i = 0; i < points; ++i) {
      const float f = static_cast<float>(i);
      z.positions.push_back({f, 0.5f * f, -f});
      z.colors.push_back({static_cast<float>(i % 5) / 7.f, 0.25f, 1.f / (1.f + f), 1.f});
    }
    // A fan around point 0 whose last triangle ends at the last point, so the largest index in use
    // is 69,999 for the wide floor.
    for (size_t i = 0; i + 2 < points; ++i) z.triangles.insert(z.triangles.end(), {0, static_cast<int>(i) + 1, static_cast<int>(i) + 2});
    z.tree = {1, 2, 3};
    z.objects.push_back({1, "stump", {1.f, 2.f, 3.f}, {1.f, 0.f, 0.f, 0.f}, 1.5f});
    w.zones.push_back(std::move(z));
  }
  const std::string bytes = w.Write(9, "key");
  WorldCache back;
  std::string why;
  ASSERT_TRUE(back.Read(bytes, 9, "key", why)) << why;
  // Compares bytes because == treats 0 and -0 as equal. The sizes come first, so memcmp never runs
  // past the shorter list.
  auto same_bits = [](const auto& a, const auto& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
  };
  EXPECT_TRUE(same_bits(back.colors, w.colors));
  EXPECT_TRUE(same_bits(back.heights, w.heights));
  ASSERT_EQ(back.zones.size(), w.zones.size());
  for (size_t i = 0; i < w.zones.size(); ++i) {
    SCOPED_TRACE(w.zones[i].positions.size());
    EXPECT_TRUE(same_bits(back.zones[i].positions, w.zones[i].positions));
    EXPECT_TRUE(same_bits(back.zones[i].colors, w.zones[i].colors));
    EXPECT_EQ(back.zones[i].triangles, w.zones[i].triangles);
    EXPECT_EQ(back.zones[i].tree, w.zones[i].tree);
    EXPECT_EQ(back.zones[i].objects.size(), 1u);
  }

  // A triangle's corner past its floor's points is refused, in either form.
  for (size_t i = 0; i < w.zones.size(); ++i) {
    WorldCache bad = w;
    // One past the last valid index: 7 for the small floor, whose points are 0 to 6. Only one zone
    // of the copy is altered, so each index form is tested alone.
    bad.zones[i].triangles.back() = static_cast<int>(bad.zones[i].positions.size());
    EXPECT_FALSE(back.Read(bad.Write(9, "key"), 9, "key", why));
    EXPECT_EQ(why, "damaged (malformed)");
  }
}

TEST(WorldCacheTest, PruningAFolderThatIsNotThereRemovesNothing) {
  EXPECT_TRUE(WorldCache::Prune(test::MakeTempFolder("prune") / "missing", "a_1", 8).empty());
}

}  // namespace
}  // namespace Kestrin::WorldGen
