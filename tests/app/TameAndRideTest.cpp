// Taming and riding end to end: the shipped bot script feeds the stray dog
// the raw meat lying by it, walks off with the dog following, rides the
// horse about 20 m and gets off; the save and the printed state are checked.
// A save made in the saddle reloads with the player on foot beside the horse.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/WorldRecords.h"
#include "data/InventoryData.h"

using namespace Kestrin;

namespace {
// Distance over the ground, leaving height out: from (8.5, 0, 1) to (11.5, 2, 5) it is 5, from 3
// along x and 4 along z.
float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

class TameAndRideTest : public test::EngineTest {};

TEST_F(TameAndRideTest, TheBotTamesTheDogRidesTheHorseTwentyMetresAndGetsOffBesideIt) {
  // Unique IDs the two animals have in the scene. The horse is still found in the save by its own,
  // while the dog's serves to show that the tamed dog goes by another.
  const std::string dog_authored = "Xlo88nhcIoMj", horse = "EXBbTFYXDYS6";
  test::RunResult run = test::RunKestrin("--headless --print-state --data-dir " + data_dir.string() +
                                             " --autoplay " + test::AutoplayScript("tame_and_ride.txt").string(),
                                         test::Output::StdoutOnly);
  // Stops here on a failed run, since the checks below read the save and the output it should have
  // left.
  ASSERT_EQ(run.code, 0) << run.out;

  PlayerData* save = PlayerData::Load("tame_and_ride");
  ASSERT_NE(save, nullptr);
  const PlayerCharacterData* player = save->GetPlayerCharacter(0);
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->pets.size(), 1u) << "the dog is the player's";
  // Taking the first entry is valid only because the size was asserted to be 1 just above.
  const PlayerPetData& pet = player->pets.begin()->second;
  EXPECT_EQ(pet.pet_id, "dog");
  // Taming gives the dog a new ID. The authored one is recorded as removed, so the stray does not
  // stand in the scene beside the pet, and every later lookup goes by pet.uid.
  EXPECT_NE(pet.uid, dog_authored);
  EXPECT_TRUE(save->IsObjectRemoved(dog_authored)) << "the authored stray is gone for good";
  const TrainedCharacterData* dog = save->GetCharacter(pet.uid);
  ASSERT_NE(dog, nullptr);
  EXPECT_EQ(dog->scene, "island");
  // The owner is stored under a key built from the pet's ID; 0 is the same player ID that fetched
  // the character above.
  EXPECT_EQ(save->GetCustomInt(pet.uid + "_master"), 0);
  const InventoryData* bag = save->GetInventory(InventoryType::Inventory, 0);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->CountItem("raw_meat"), 0) << "the dog ate it";

  // The horse started at (8.5, 0, 1) and was ridden east; the player got off beside it.
  const SceneObjectData* mount = save->GetSceneObject(horse);
  ASSERT_NE(mount, nullptr);
  const engine::Vec3 mount_pos = mount->pos;
  // Passes once the horse stands beyond x = 27.5, which is 8.5 plus 19, leaving a metre of slack
  // on the 20.
  EXPECT_GT(mount_pos.x - 8.5f, 19.f) << "ridden about 20 m";
  const float beside = Flat(player->position, mount_pos);
  // The lower bound rules out a player left in the saddle or inside the horse, the upper one a
  // player put down away from it.
  EXPECT_GT(beside, 0.8f);
  EXPECT_LT(beside, 2.f);
  EXPECT_LT(Flat(dog->pos, player->position), 10.f) << "the dog came along";

  const nlohmann::json state = nlohmann::json::parse(run.out);
  EXPECT_EQ(state["players"]["0"]["mode"], "walk");
  // Without this flag a dog missing from the list would pass, as the checks inside the loop would
  // never run.
  bool listed = false;
  for (const auto& c : state["creatures"])
    if (c["id"] == pet.uid) {
      listed = true;
      EXPECT_EQ(c["kind"], "dog");
      EXPECT_EQ(c["state"], "Follow");
    }
  EXPECT_TRUE(listed);
}

TEST_F(TameAndRideTest, ASaveMadeInTheSaddleReloadsWithThePlayerOnFootBesideTheHorse) {
  const std::string horse = "EXBbTFYXDYS6";
  test::RunResult run = test::RunKestrin("--headless --print-state --data-dir " + data_dir.string() +
                                             " --autoplay " + test::AutoplayScript("ride_save.txt").string(),
                                         test::Output::StdoutOnly);
  ASSERT_EQ(run.code, 0) << run.out;

  struct Places {
    engine::Vec3 player, mount;
  };
  // Uses EXPECT with early returns because a failing ASSERT returns no value, which a lambda
  // returning Places cannot do. The positions are copied out, so nothing of the first save is
  // still held when the second is loaded.
  auto read = [&](const char* name) {
    PlayerData* save = PlayerData::Load(name);
    EXPECT_NE(save, nullptr) << name;
    if (!save) return Places{};
    const PlayerCharacterData* player = save->GetPlayerCharacter(0);
    const SceneObjectData* mount = save->GetSceneObject(horse);
    EXPECT_NE(player, nullptr);
    EXPECT_NE(mount, nullptr);
    if (!player || !mount) return Places{};
    return Places{player->position, mount->pos};
  };
  // Both saves come from the single run above, so they can be compared directly.
  const Places riding = read("ride_save");
  const Places reloaded = read("ride_reloaded");

  // The horse started at (8.5, 0, 1) and was ridden east.
  EXPECT_GT(riding.mount.x - 8.5f, 15.f) << "ridden, and saved while still riding";
  for (const Places& at : {riding, reloaded}) {
    const float beside = Flat(at.player, at.mount);
    EXPECT_GT(beside, 0.8f) << "not inside the horse";
    EXPECT_LT(beside, 2.f);
    // Height needs its own check because Flat ignores y: a player still up on the seat could
    // otherwise pass.
    EXPECT_NEAR(at.player.y, at.mount.y, 0.3f) << "on the ground, not on the seat";
  }
  // Compares each with its own earlier place, since a player and horse shifted together would
  // still pass the beside check.
  EXPECT_LT(Flat(reloaded.player, riding.player), 0.3f) << "the reload stands the player where the save had it";
  EXPECT_LT(Flat(reloaded.mount, riding.mount), 0.5f);
  const nlohmann::json state = nlohmann::json::parse(run.out);
  EXPECT_EQ(state["players"]["0"]["mode"], "walk") << "the reload does not seat the player again";
}
