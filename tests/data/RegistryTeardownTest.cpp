// Freeing the content database with many definitions: each leaves its
// registries at once, and freeing goes last loaded first so that this takes
// every one off the end of its list (a shutdown with 80,000 items used to
// take half a minute).

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "data/CraftData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"

using namespace Kestrin;

namespace {
class TeardownProbe : public engine::Asset {
  KESTRIN_REFLECT(TeardownProbe)

 public:
  template <class V>
  void Fields(V&) {}
  ~TeardownProbe() override { freed.push_back(name); }
  static inline std::vector<std::string> freed;
};
KESTRIN_REFLECT_IMPL(TeardownProbe)
}  // namespace

class RegistryTeardownTest : public test::EngineTest {};

TEST_F(RegistryTeardownTest, TheDatabaseFreesWhatItLoadedLastFirst) {
  engine::AssetDatabase db;
  for (const char* name : {"a", "b", "c"}) {
    auto probe = std::make_unique<TeardownProbe>();
    probe->name = name;
    db.Add(std::move(probe));
  }
  TeardownProbe::freed.clear();
  db.Clear();
  EXPECT_EQ(TeardownProbe::freed, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(RegistryTeardownTest, FreedDefinitionsLeaveEveryRegistry) {
  auto& db = engine::AssetDatabase::Main();
  for (int i = 0; i < 2000; ++i) {
    auto item = std::make_unique<ItemData>();
    item->name = item->id = "item" + std::to_string(i);
    db.Add(std::move(item));
  }
  ItemData::Load();
  CraftData::Load();
  ASSERT_EQ(ItemData::GetAll().size(), 2000u);
  ASSERT_NE(ItemData::Get("item1999"), nullptr);
  const uint32_t version = ItemData::RegistryVersion();
  db.Clear();
  EXPECT_TRUE(ItemData::GetAll().empty());
  EXPECT_TRUE(CraftData::GetAll().empty());
  EXPECT_EQ(ItemData::Get("item0"), nullptr);
  EXPECT_NE(ItemData::RegistryVersion(), version);
}
