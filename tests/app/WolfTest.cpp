// The island's predator is a real danger: a player who stands in the wolf's
// woods and does nothing for two game days is killed by the wolf, long
// before thirst or hunger could have done it.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"

using namespace Kestrin;

namespace {
// Where the island places the wolf, by its name.
engine::Vec3 WolfHome() {
  std::ifstream file(std::filesystem::path(KESTRIN_SOURCE_DIR) / "content" / "scenes" / "island.json");
  const nlohmann::json scene = nlohmann::json::parse(file);
  for (const auto& group : scene["objects"])
    for (const auto& n : group.value("children", nlohmann::json::array()))
      if (n.value("name", "") == "Wolf01") {
        const auto& p = n["position"];
        return engine::Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
      }
  return engine::Vec3(0.f);
}

float Distance(const nlohmann::json& a, const nlohmann::json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}
}  // namespace

class WolfTest : public test::EngineTest {};

TEST_F(WolfTest, APlayerStandingInTheWolfsWoodsForTwoDaysIsKilledByTheWolfNotByThirst) {
  const engine::Vec3 den = WolfHome();
  ASSERT_GT(engine::Magnitude(den), 1.f);
  // A game on the island with the player saved a few steps from the den.
  PlayerData d("wolf");
  d.current_scene = "island";
  d.current_entry_index = -1;
  d.play_time = 1.f;
  d.GetPlayerCharacter(0)->position = den + engine::Vec3(3, 0.05f, 0);
  ASSERT_TRUE(SaveSystem::SaveFile("wolf", d));
  SaveSystem::SetLastSave("wolf");

  // Two game days at a game day per real hour: 7,200 seconds in steps of 0.1.
  test::RunResult run = test::RunKestrin(
      "--headless --fixed-dt 0.1 --frames 72000 --print-state --data-dir " + data_dir.string(),
      test::Output::StdoutOnly);
  ASSERT_EQ(run.code, 0);
  const nlohmann::json j = nlohmann::json::parse(run.out);
  const nlohmann::json& player = j["players"]["0"];
  const nlohmann::json& vitals = player["attributes"];
  EXPECT_LT(vitals["Health"].get<float>(), 0.01f) << "dead";
  // Thirst is the first to run out, after a day and a third: it never did.
  EXPECT_GT(vitals["Thirst"].get<float>(), 50.f);
  EXPECT_GT(vitals["Hunger"].get<float>(), 50.f);
  // The clock stopped at the game over, early on the first day.
  EXPECT_EQ(j["day"], 1);

  // And the one that did it stands over the body.
  const nlohmann::json* wolf = nullptr;
  for (const auto& c : j["creatures"])
    if (c["kind"] == "wolf") wolf = &c;
  ASSERT_NE(wolf, nullptr);
  EXPECT_EQ((*wolf)["state"], "Attack");
  EXPECT_LT(Distance((*wolf)["position"], player["position"]), 2.5f);
}
