#include "worldgen/WorldCache.h"

#include <gtest/gtest.h>

#include <chrono>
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
    size_t keep;
    std::string in_use;
    std::vector<File> files;
    std::set<std::string> left;
    std::set<std::string> removed;
  };
  const std::vector<File> three{{"a_1.world", 3}, {"a_1.navtiles", 3}, {"a_2.world", 2}, {"a_2.navtiles", 2},
                                {"a_3.world", 1}, {"a_3.navtiles", 1}};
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
    const auto now = fs::file_time_type::clock::now();
    for (const File& f : c.files) {
      ASSERT_TRUE(engine::files::WriteFileAtomic(folder / f.name, "x"));
      fs::last_write_time(folder / f.name, now - std::chrono::hours(f.hours_ago));
    }
    const std::vector<std::string> removed = WorldCache::Prune(folder, c.in_use, c.keep);
    std::set<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(std::set<std::string>(removed.begin(), removed.end()), c.removed);
    fs::remove_all(folder);
  }
}

TEST(WorldCacheTest, PruningAFolderThatIsNotThereRemovesNothing) {
  EXPECT_TRUE(WorldCache::Prune(test::MakeTempFolder("prune") / "missing", "a_1", 8).empty());
}

}  // namespace
}  // namespace Kestrin::WorldGen
