/*
 * Works out a mouth point from the character's pose and instantiates the effect there: at the
 * origin facing +z, that is (0, 1.35, 0.3). A missing input yields null.
 */
#include "render/EatFX.h"

#include "data/AssetData.h"
#include "engine/scene/GameObject.h"
#include "engine/content/Template.h"
#include "player/PlayerCharacter.h"

namespace Kestrin {

engine::GameObject* EatFX::Play(const PlayerCharacter* character) {
  const AssetData* assets = AssetData::Get();
  if (!character || !assets || !assets->eat_fx) return nullptr;
  const engine::Transform* t = character->transform();
  const engine::Vec3 mouth = t->position() + engine::Vec3(0.f, kMouthHeight, 0.f) + t->forward() * kMouthAhead;
  return engine::Instantiate(assets->eat_fx, mouth, t->rotation());
}

}  // namespace Kestrin
