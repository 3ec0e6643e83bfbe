#include "player/PlayerSounds.h"

#include "data/DataEnums.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacterAttribute.h"
#include "render/TheAudio.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerSounds)

namespace {
constexpr float kJump = 0.5f;  // a rise this big in one frame is a meal or a drink, not a regain

void Play(engine::AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get(); audio && clip) audio->PlaySFX("player", clip, 0.8f);
}
}  // namespace

void PlayerSounds::Awake() { attributes_ = GetComponent<PlayerCharacterAttribute>(); }

void PlayerSounds::Update() {
  if (!attributes_) return;
  const float hunger = attributes_->GetAttributeValue(AttributeType::Hunger);
  const float thirst = attributes_->GetAttributeValue(AttributeType::Thirst);
  if (last_hunger_ >= 0.f && hunger > last_hunger_ + kJump) Play(eat_sound);
  if (last_thirst_ >= 0.f && thirst > last_thirst_ + kJump) Play(drink_sound);
  last_hunger_ = hunger;
  last_thirst_ = thirst;
}

}  // namespace Kestrin
