/*
 * Starts the executable on generated worlds and compares the "worldgen" part of the state it
 * prints. One seed is followed through a fresh generation, a second start on the same data folder
 * and a scene baked into a copy of the content, with the object digest as the measure of sameness.
 * A last test plays a script on such a world and looks at the player's inventory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "TestUtil.h"

namespace fs = std::filesystem;

namespace {

// The "worldgen" part of a headless run's state.
nlohmann::json WorldState(const std::string& args, const fs::path& data) {
  test::RunResult r = test::RunKestrin("--headless --frames 60 --print-state --data-dir " + data.string() + " " + args,
                                       test::Output::StdoutOnly);
  EXPECT_EQ(r.code, 0) << args << ": " << r.out;
  // With exceptions off, bad JSON gives a discarded value that is not an object, so the check
  // below turns it into a test failure instead of a throw.
  nlohmann::json state = nlohmann::json::parse(r.out, nullptr, false);
  if (!state.is_object() || !state.contains("worldgen")) {
    ADD_FAILURE() << args << ": no world in " << r.out;
    // The failure above does not stop the caller, which gets an empty object and has to check for
    // a key before relying on it.
    return nlohmann::json::object();
  }
  return state["worldgen"];
}
}  // namespace

// A world is made from its seed once; the next start of the same world takes
// it from the data folder, and a world baked into a scene is the same world
// without any generation at its start.
TEST(GeneratedWorld, TheSameSeedGivesTheSameWorldAgainFromTheCacheAndFromABakedScene) {
  // Both runs share this folder and their order matters: the first must find it empty to report
  // `from_cache` as false, and the second reads what the first left.
  fs::path data = test::MakeTempFolder("genworld");
  nlohmann::json first = WorldState("--scene generated --seed 5", data);
  nlohmann::json second = WorldState("--scene generated --seed 5", data);
  ASSERT_TRUE(first.contains("objects_digest")) << first;
  EXPECT_EQ(first["state"], "done");
  EXPECT_GT(first["objects"].get<int>(), 100);
  EXPECT_FALSE(first["from_cache"].get<bool>());
  EXPECT_EQ(second["objects_digest"], first["objects_digest"]);
  EXPECT_EQ(second["objects"], first["objects"]);
  EXPECT_TRUE(second["from_cache"].get<bool>());
  // Equal counts mean that the second start took its whole set of navigation tiles from the cache.
  EXPECT_EQ(second["nav_tiles_from_cache"], first["nav_tiles"]);
  EXPECT_NE(WorldState("--scene generated --seed 6", test::MakeTempFolder("genworld6"))["objects_digest"],
            first["objects_digest"]);

  // Baking adds a scene to the content folder it is given, so it works on a copy and the shipped
  // content stays unchanged.
  fs::path content = test::MakeTempFolder("bakeworld");
  fs::copy(test::ContentDir(), content, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The seed comes from the reported state, and the baked scene's name is built from it: seed 5
  // gives "generated_5".
  const std::string seed = std::to_string(first["seed"].get<int>());
  test::RunResult bake = test::RunKestrin("tool bake-world " + seed + " generated " + content.string());
  ASSERT_EQ(bake.code, 0) << bake.out;
  EXPECT_NE(bake.out.find("the scene \"generated_" + seed + "\""), std::string::npos) << bake.out;
  EXPECT_EQ(bake.out.find("note:"), std::string::npos) << bake.out;
  test::RunResult valid = test::RunKestrin("tool validate " + content.string());
  EXPECT_EQ(valid.code, 0) << valid.out;

  // A new data folder keeps the first run's cache out of reach, so the matching digest has to come
  // from the baked scene.
  nlohmann::json baked = WorldState("--content " + content.string() + " --scene generated_" + seed,
                                    test::MakeTempFolder("bakedrun"));
  EXPECT_EQ(baked["objects_digest"], first["objects_digest"]);
  EXPECT_EQ(baked["seed"], first["seed"]);
  EXPECT_EQ(baked["zones"], first["zones"]);
  EXPECT_EQ(baked["frames"], 0) << "a baked world is not generated again";
  EXPECT_EQ(baked["nav_tiles"], first["nav_tiles"]);

  struct Case {
    std::string args, says;
  };
  // Two of these cases still name the copied content folder, so it can be removed only after the
  // loop.
  for (const Case& c : {Case{"tool bake-world five", "needs a whole-number seed, got \"five\""},
                        Case{"tool bake-world 5 default " + content.string(), "has no WorldGenerator"},
                        Case{"tool bake-world 5 nope " + content.string(), "no scene named \"nope\""},
                        Case{"tool bake-world", "usage: kestrin tool bake-world"}}) {
    test::RunResult r = test::RunKestrin(c.args);
    EXPECT_NE(r.code, 0) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
  }
  fs::remove_all(data);
  fs::remove_all(content);
}

// The shipped script: a new game on a generated island begins at its camp.
TEST(GeneratedWorld, ANewGameTakesTheBottleFromTheCampsSupplyChest) {
  fs::path data = test::MakeTempFolder("newisland");
  test::RunResult r = test::RunKestrin("--headless --scene generated --seed 5 --frames 1200 --print-state --data-dir " +
                                           data.string() + " --autoplay " +
                                           test::AutoplayScript("new_island.txt").string(),
                                       test::Output::StdoutOnly);
  ASSERT_EQ(r.code, 0) << r.out;
  nlohmann::json state = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(state.is_object()) << r.out;
  EXPECT_EQ(state["worldgen"]["state"], "done");
  const nlohmann::json& bar = state["inventories"]["player_0"]["stacks"];
  // Must come before the indexing below, which does no bounds check on a const array. A missing
  // inventory reads as null, whose size is 0, and so fails here.
  ASSERT_EQ(bar.size(), 1u) << bar;
  EXPECT_EQ(bar[0]["item_id"], "empty_bottle");
  EXPECT_EQ(bar[0]["slot"], 0);
  EXPECT_EQ(state["filename"], "autoplay");
  fs::remove_all(data);
}
