#pragma once
// The scene component that holds the global settings and templates, fills
// the definition registries when a gameplay scene is created, and puts the
// scene's shared interface, audio and action-selector objects in place.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class AssetData;
class GameData;

class TheData : public engine::Component {
  KESTRIN_REFLECT(TheData)

 public:
  GameData* data = nullptr;
  AssetData* assets = nullptr;
  std::string load_folder;  // "" loads every definition

  template <class V>
  void Fields(V& v) {
    v("data", data);
    v("assets", assets);
    v("load_folder", load_folder);
  }

  // The current instance; when none is remembered, the first one found in
  // the current scene.
  static TheData* Get();

  // Every registry, in the order later kinds may rely on.
  static void LoadRegistries(const std::string& folder = "");

  // The shared objects are recognised by the class of their controller
  // component, so a scene that already has one gets no second copy.
  static constexpr const char* kUIControllerType = "TheUI";
  static constexpr const char* kAudioControllerType = "TheAudio";
  static constexpr const char* kActionSelectorType = "ActionSelector";

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline TheData* current_ = nullptr;
};

}  // namespace Kestrin
