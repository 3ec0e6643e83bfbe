#pragma once
// Makes a build preview easy to see: while its Buildable is in build mode a
// solid footprint lies under it, green where it may be built and red where
// it may not (the model itself is the half-transparent ghost Buildable
// tints). The footprint is made here at start, so Buildable leaves its
// colour alone.
//
//   {"type": "BuildPreviewFX", "mesh": "build_footprint_round", "scale": [1.1, 1, 1.1]}

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace Kestrin {

class Buildable;

class BuildPreviewFX : public engine::Component {
  KESTRIN_REFLECT(BuildPreviewFX)

 public:
  engine::Mesh* mesh = nullptr;
  engine::Material* material = nullptr;
  engine::Vec3 scale{1.f};
  engine::Color valid_color{0.42f, 0.76f, 0.29f, 0.75f};
  engine::Color invalid_color{0.85f, 0.28f, 0.23f, 0.75f};

  template <class V>
  void Fields(V& v) {
    v("mesh", mesh);
    v("material", material);
    v("scale", scale);
    v("valid_color", valid_color);
    v("invalid_color", invalid_color);
  }

  void Start() override;
  void LateUpdate() override;

  bool IsShown() const;
  bool IsShownValid() const { return shown_valid_; }

 private:
  Buildable* buildable_ = nullptr;
  engine::Ref<engine::GameObject> footprint_;
  engine::Ref<engine::MeshRenderer> renderer_;
  bool shown_valid_ = false;
  bool tinted_ = false;
};

}  // namespace Kestrin
