// Plays the shipped island as a game built on the library would: fells a
// tree that grows back, runs its regrowth time out and checks that the tree
// is back. The exit code says whether it is.

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/GameFeatures.h"
#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/SpawnData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Files.h"
#include "engine/core/Math.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "world/Destructible.h"
#include "world/Regrowth.h"
#include "world/Spawnable.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "embed check: %s\n", why.c_str());
  return 1;
}

void Step(int frames) {
  for (int i = 0; i < frames; ++i) engine::SceneManager::Step(1.f / 60.f);
}

}  // namespace

int main() {
  Kestrin::RegisterGameFeatures();
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "kestrin-embed-check";
  std::filesystem::remove_all(data);
  engine::SetDataFolder(data);
  engine::LoadReport report;
  if (!engine::AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report))
    return Fail("the shipped content does not load");
  engine::SceneManager::LoadNow("island");
  Step(2);
  engine::Scene* scene = engine::SceneManager::GetCurrentScene();
  Kestrin::PlayerData* save = Kestrin::PlayerData::Get();
  if (!scene || !save) return Fail("the island did not start a game");

  // The first tree whose felling leaves a regrowth record.
  const Kestrin::RegrowthData* record = nullptr;
  for (Kestrin::Regrowth* regrowth : scene->FindObjectsOfType<Kestrin::Regrowth>()) {
    Kestrin::Destructible* tree = regrowth->destruct;
    if (!tree || !regrowth->unique_id) continue;
    const std::string uid = regrowth->unique_id->unique_id;
    tree->Kill();
    Step(1);
    if ((record = save->GetWorldRegrowth(uid))) break;
  }
  if (!record) return Fail("no felled object left a regrowth record");
  const std::string kind = record->data_id;
  const engine::Vec3 where = record->pos;
  save->GetWorldRegrowth(record->uid)->time = 0.f;  // its time has run out
  Step(2);

  for (Kestrin::Spawnable* back : Kestrin::Spawnable::GetAll())
    if (back->data && back->data->id == kind && engine::Distance(back->transform()->position(), where) < 0.01f) {
      std::printf("embed check: the %s came back\n", kind.c_str());
      engine::SceneManager::Unload();
      std::filesystem::remove_all(data);
      return 0;
    }
  return Fail("the regrowth record of a " + kind + " did not bring it back");
}
