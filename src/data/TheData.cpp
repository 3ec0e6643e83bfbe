/*
 * Sets up a scene's shared state when the component awakes. Awake makes itself the current
 * instance, loads the registries, then instantiates the interface, audio and action-selector
 * templates the scene still lacks. Get returns the remembered instance and searches the current
 * scene only when there is none.
 */
#include "data/TheData.h"

#include "core/TheGame.h"

#include <string_view>

#include "data/AssetData.h"
#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/CraftData.h"
#include "data/GameData.h"
#include "data/ItemData.h"
#include "data/PlantData.h"
#include "data/SpawnData.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TheData)

namespace {
bool SceneHasComponentOfType(const engine::Scene& scene, std::string_view type_name) {
  bool found = false;
  scene.ForEachObject([&](engine::GameObject* obj) {
    // Objects that are inactive or being destroyed do not count, so a controller on its way out
    // does not hold back its replacement.
    if (found || obj->IsDestroying() || !obj->IsActiveInHierarchy()) return;
    for (const auto& c : obj->components())
      if (type_name == c->TypeName()) {
        found = true;
        return;
      }
  });
  return found;
}

void InstantiateUnlessPresent(engine::Scene& scene, const engine::Template* t, std::string_view controller) {
  if (t && !SceneHasComponentOfType(scene, controller)) t->Instantiate(scene);
}
}  // namespace

TheData* TheData::Get() {
  if (!current_)
    if (engine::Scene* scene = engine::SceneManager::GetCurrentScene()) current_ = scene->FindObjectOfType<TheData>();
  return current_;
}

void TheData::LoadRegistries(const std::string& folder) {
  CraftData::Load(folder);
  ItemData::Load(folder);
  ConstructionData::Load(folder);
  PlantData::Load(folder);
  CharacterData::Load(folder);
  SpawnData::Load(folder);
}

void TheData::Awake() {
  // Set first, so that a call to Get during the steps below returns this instance.
  current_ = this;
  LoadRegistries(load_folder);
  // The registries are loaded even without assets; only the shared objects are skipped.
  if (!assets) return;
  engine::Scene& s = *scene();
  const bool mobile = TheGame::IsMobile();
  InstantiateUnlessPresent(s, mobile ? assets->ui_canvas_mobile : assets->ui_canvas, kUIControllerType);
  InstantiateUnlessPresent(s, assets->audio_manager, kAudioControllerType);
  InstantiateUnlessPresent(s, assets->action_selector, kActionSelectorType);
}

void TheData::OnDestroy() {
  // If a second instance has awoken since, it is the current one and must survive the destruction
  // of the first.
  if (current_ == this) current_ = nullptr;
}

}  // namespace Kestrin
