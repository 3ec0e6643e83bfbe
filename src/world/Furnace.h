#pragma once
// A station that turns items into other items over game time: a batch put
// in is finished after its duration and dropped at the spawn point. The
// batch in progress (output, timer, duration, quantity) is saved under the
// object's uid, so it carries on after a reload.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace engine {
class Animator;
class AudioClip;
class Template;
}  // namespace engine

namespace Kestrin {

class ActionProgress;
class ItemData;
class Selectable;
class UniqueID;

class Furnace : public engine::Component {
  KESTRIN_REFLECT(Furnace)

 public:
  engine::Ref<engine::GameObject> spawn_point;  // where finished items appear
  int quantity_max = 1;                         // batches it can hold
  engine::Ref<engine::GameObject> active_fx;    // shown while working
  engine::AudioClip* put_audio = nullptr;
  engine::AudioClip* finish_audio = nullptr;
  const engine::Template* progress_template = nullptr;  // an action progress indicator

  template <class V>
  void Fields(V& v) {
    v("spawn_point", spawn_point);
    v("quantity_max", quantity_max);
    v("active_fx", active_fx);
    v("put_audio", put_audio);
    v("finish_audio", finish_audio);
    v("progress_template", progress_template);
  }

  // Runtime.
  Selectable* select = nullptr;
  UniqueID* unique_id = nullptr;
  engine::Ref<engine::Animator> animator;  // the first one in its children, if any
  ItemData* prev_item = nullptr;     // input of the batch
  ItemData* current_item = nullptr;  // output of the batch
  int current_quantity = 0;
  float timer = 0.f;     // game hours
  float duration = 0.f;  // game hours
  engine::Ref<engine::GameObject> progress;

  // Accepted batches (0 when busy with another output, full, or quantity <= 0).
  int PutItem(ItemData* item, ItemData* create, float duration, int quantity);
  void FinishItem();
  bool HasItem() const { return current_item != nullptr; }
  int CountItemSpace() const { return quantity_max - current_quantity; }
  bool HasUID() const { return !GetUID().empty(); }
  const std::string& GetUID() const;
  std::string GetItemUID() const;
  std::string GetTimerUID() const;
  std::string GetDurationUID() const;
  std::string GetQuantityUID() const;

  static const std::vector<Furnace*>& GetAll() { return engine::Registry<Furnace>::All(); }
  // The nearest furnace strictly closer than range.
  static Furnace* GetNearestInRange(const engine::Vec3& pos, float range = 999.f);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::string SubKey(const char* suffix) const;
  void CreateProgress();
  ActionProgress* ProgressRing() const;  // the indicator's ring, when it has one
  // The effect and the animator's "Active" show whether a batch is in.
  void SetActiveFX(bool active);
  void PlayNearCamera(engine::AudioClip* clip) const;
  engine::Registry<Furnace>::Link furnace_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
