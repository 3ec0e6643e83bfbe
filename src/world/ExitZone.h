#pragma once
// A trigger at the edge of a scene: a player walking in goes to another
// scene, arriving at that scene's exit zone of the matching entry index.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace engine {
class Collider;
}

namespace Kestrin {

class ExitZone : public engine::Component {
  KESTRIN_REFLECT(ExitZone)

 public:
  std::string scene;     // the scene to load
  int go_to_index = 0;   // entry index in that scene
  int entry_index = 1;   // this zone's own entry index
  engine::Vec3 entry_offset{0.f};  // where an arriving player is placed, from the zone

  template <class V>
  void Fields(V& v) {
    v("scene", scene);
    v("go_to_index", go_to_index);
    v("entry_index", entry_index);
    v("entry_offset", entry_offset);
  }

  // Runtime.
  float timer = 0.f;  // real seconds since creation

  void EnterZone();

  static const std::vector<ExitZone*>& GetAll() { return engine::OrderedRegistry<ExitZone>::All(); }
  // The first exit zone with that entry index, or none.
  static ExitZone* GetIndex(int index);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  engine::OrderedRegistry<ExitZone>::Link exit_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
