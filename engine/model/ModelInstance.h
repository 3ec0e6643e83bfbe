#pragma once
// Places a Model's nodes under this object when it wakes:
//   {"type": "ModelInstance", "model": "deer"}
// An Animator on the same object plays the model's clips ("deer/Walk").

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class Model;

class ModelInstance : public Component {
  KESTRIN_REFLECT(ModelInstance)

 public:
  Model* model = nullptr;

  template <class V>
  void Fields(V& v) {
    v("model", model);
  }

  bool built() const { return built_; }
  void Awake() override;

 private:
  bool built_ = false;
};

}  // namespace engine
