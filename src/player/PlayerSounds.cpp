#include "player/PlayerSounds.h"

#include "core/TheGame.h"
#include "data/DataEnums.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "render/TheAudio.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayerSounds)

namespace {
constexpr float kJump = 0.5f;  // a rise this big in one frame is a meal or a drink, not a regain
}

void PlayerSounds::Awake() {
  character_ = GetComponent<PlayerCharacter>();
  attributes_ = GetComponent<PlayerCharacterAttribute>();
}

void PlayerSounds::Start() { last_pos_ = transform()->position(); }

void PlayerSounds::Play(const char* channel, engine::AudioClip* clip, float volume) {
  if (TheAudio* audio = TheAudio::Get(); audio && clip) audio->PlaySFX(channel, clip, volume);
}

void PlayerSounds::Update() {
  const engine::Vec3 pos = transform()->position();
  const engine::Vec3 moved = pos - last_pos_;
  last_pos_ = pos;
  const TheGame* game = TheGame::Get();
  if (game && game->IsPaused()) return;

  // Teleports (a load, a scene entry) are no walk.
  const float step = engine::Magnitude(engine::Vec3(moved.x, 0.f, moved.z));
  if (character_ && character_->IsGrounded() && !character_->IsSwimming() && step < 1.f) {
    walked_ += step;
    if (walked_ >= step_distance) {
      walked_ = 0.f;
      ++steps_played;
      Play("step", step_sound, step_volume);
    }
  }

  if (!attributes_) return;
  const float hunger = attributes_->GetAttributeValue(AttributeType::Hunger);
  const float thirst = attributes_->GetAttributeValue(AttributeType::Thirst);
  if (last_hunger_ >= 0.f && hunger > last_hunger_ + kJump) Play("player", eat_sound, 0.8f);
  if (last_thirst_ >= 0.f && thirst > last_thirst_ + kJump) Play("player", drink_sound, 0.8f);
  last_hunger_ = hunger;
  last_thirst_ = thirst;
}

}  // namespace Kestrin
