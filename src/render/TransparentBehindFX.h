#pragma once
// Fades an object that stands between the camera and its focus (a tree in
// front of the player): on a timer it swaps the object's materials for
// see-through copies while it lies on the camera's side of the focus and
// near it, and back to the materials it was made with otherwise (so that
// unfaded occluders still share their batches). The copies are made once,
// at creation, so a test only swaps pointers.

#include <memory>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Registry.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace Kestrin {

class Selectable;

class TransparentBehindFX : public engine::Component {
  KESTRIN_REFLECT(TransparentBehindFX)

 public:
  float opacity = 0.5f;       // alpha multiplier of the see-through copies
  float distance = 5.f;       // from the camera focus
  float refresh_rate = 0.25f; // seconds between tests
  // Above 0: fades only within this distance of the line from the camera
  // through its focus (on the ground), so what stands beside the player stays.
  float width = 0.f;
  // 0 to 31: while faded, an opaque twin on this layer keeps casting the
  // shadow (the camera must not draw the layer); -1: faded, no shadow.
  int shadow_layer = -1;

  template <class V>
  void Fields(V& v) {
    v("opacity", opacity);
    v("distance", distance);
    v("refresh_rate", refresh_rate);
    v("width", width);
    v("shadow_layer", shadow_layer);
  }

  Selectable* select = nullptr;
  std::vector<engine::Ref<engine::MeshRenderer>> renders;  // its own and its children's
  float timer = 0.f;
  // One entry per material slot of every renderer, in renders order; null
  // where the source material has no "_Color". Opaque entries are the
  // source materials themselves.
  std::vector<engine::Material*> materials;
  std::vector<engine::Material*> materials_transparent;

  static const std::vector<TransparentBehindFX*>& GetAll() { return engine::Registry<TransparentBehindFX>::All(); }

  // Whether the object is near the camera focus, on the camera's side (and
  // within `width` of the line of sight when it is set).
  bool IsSeeThrough() const;
  bool IsFaded() const { return faded_; }
  // Puts the see-through or the opaque copies in the slots.
  void Apply(bool see_through);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Test();
  void MakeShadowTwins();

  std::vector<std::unique_ptr<engine::Material>> copies_;
  std::vector<size_t> slot_counts_;  // per renderer, at creation
  struct ShadowTwin {
    engine::Ref<engine::MeshRenderer> source;
    engine::Ref<engine::GameObject> twin;
  };
  std::vector<ShadowTwin> shadow_twins_;
  bool faded_ = false;
  engine::Registry<TransparentBehindFX>::Link see_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
