/*
 * Builds the assigned model's nodes under the owning object, at most once per component.
 */
#include "engine/model/ModelInstance.h"

#include "engine/content/Serialize.h"
#include "engine/model/Model.h"

namespace engine {

KESTRIN_REFLECT_IMPL(ModelInstance)

void ModelInstance::Awake() {
  if (built_ || !model) return;
  built_ = true;
  model->Build(gameObject());
}

}  // namespace engine
