#pragma once
// A key that opens build mode without a crafting panel: each press moves on
// to the next construction recipe of the player's craft groups that the
// player can craft now (and leaves build mode after the last one). On a
// desktop the preview follows the pointer; a click places it, and the
// pause or cancel key or a right click abandons it.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"

namespace Kestrin {

class ConstructionData;
class PlayerCharacter;
class PlayerCharacterCraft;

class PlayerBuildKey : public engine::Component {
  KESTRIN_REFLECT(PlayerBuildKey)

 public:
  engine::KeyCode build_key = engine::KeyCode::B;

  template <class V>
  void Fields(V& v) {
    v("build_key", build_key);
  }

  PlayerCharacter* character = nullptr;
  PlayerCharacterCraft* craft = nullptr;

  // The construction after `after` (or the first) the player can build now; none when there is none.
  ConstructionData* NextBuildable(const ConstructionData* after) const;
  // The construction recipes of the player's craft groups, each once.
  std::vector<ConstructionData*> KnownConstructions() const;
  // What the HUD says when B finds nothing the player can afford: what the
  // first construction still lacks.
  std::string NothingToBuildMessage() const;

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace Kestrin
