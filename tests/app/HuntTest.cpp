// The first hunt end to end: the shipped bot script kills the rabbit near
// the start, takes its meat, cooks it on the camp's fire and eats it; the
// save it leaves and the printed state are checked.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "TestUtil.h"
#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"

using namespace Kestrin;

namespace {

// The uid of a placed object of the island, by name.
std::string IslandUID(const std::string& name) {
  std::ifstream file(test::ContentDir() / "scenes" / "island.json");
  const nlohmann::json scene = nlohmann::json::parse(file);
  std::string found;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& nodes) {
    for (const auto& n : nodes) {
      if (n.value("name", "") == name) found = n["overrides"][""]["UniqueID"]["unique_id"];
      if (auto c = n.find("children"); c != n.end()) walk(*c);
    }
  };
  walk(scene["objects"]);
  return found;
}
}  // namespace

class HuntTest : public test::EngineTest {};

TEST_F(HuntTest, TheBotKillsARabbitCooksItsMeatOnTheFireAndEatsIt) {
  const std::string rabbit = IslandUID("Rabbit01");
  ASSERT_FALSE(rabbit.empty());
  test::RunResult run = test::RunKestrin("--headless --data-dir " + data_dir.string() + " --autoplay " +
                                         test::AutoplayScript("hunt.txt").string());
  ASSERT_EQ(run.code, 0) << run.out;

  PlayerData* save = PlayerData::Load("hunt");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->IsObjectRemoved(rabbit)) << "the rabbit is dead for good";
  EXPECT_EQ(save->GetPlayerCharacter(0)->GetKillCount("rabbit"), 1);
  InventoryData* bag = save->GetInventory(InventoryType::Inventory, 0);
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->CountItem("raw_meat"), 0) << "cooked";
  EXPECT_EQ(bag->CountItem("cooked_meat"), 0) << "and eaten";

  // Hunger falls 2 points a game hour and nothing else was eaten: it is
  // above where the time played alone would have left it. Raw meat would
  // have cost 5 happiness; the cooked meat gave some back.
  const float hours = save->play_time * 24.f / 3600.f;
  const auto& vitals = save->GetPlayerCharacter(0)->attributes;
  ASSERT_TRUE(vitals.count(AttributeType::Hunger) && vitals.count(AttributeType::Happiness));
  ASSERT_LT(100.f - 2.f * hours, 99.75f) << "long enough a run for the check to tell";
  EXPECT_GT(vitals.at(AttributeType::Hunger), 100.f - 2.f * hours + 0.2f);
  EXPECT_GE(vitals.at(AttributeType::Happiness), 100.f - 1.f * hours - 0.01f);

  // The printed state lists the island's creatures, without that rabbit.
  test::RunResult state =
      test::RunKestrin("--headless --frames 2 --print-state --data-dir " + data_dir.string(), test::Output::StdoutOnly);
  ASSERT_EQ(state.code, 0);
  const nlohmann::json j = nlohmann::json::parse(state.out);
  ASSERT_TRUE(j["creatures"].is_array());
  std::set<std::string> kinds, ids;
  for (const auto& c : j["creatures"]) {
    kinds.insert(c["kind"].get<std::string>());
    ids.insert(c["id"].get<std::string>());
    EXPECT_TRUE(c["state"].is_string() && c["hp"].is_number() && c["position"].size() == 3u) << c;
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"rabbit", "deer", "boar", "wolf", "bird", "dog", "horse"}));
  EXPECT_EQ(ids.count(rabbit), 0u);
  EXPECT_EQ(ids.count(IslandUID("Rabbit02")), 1u);
}
