/*
 * Each Update decides whether the sound is wanted, refreshes the source's clip and volume, and
 * starts or stops it only when its state differs.
 */
#include "render/AmbientSound.h"

#include "core/TheGame.h"
#include "data/WeatherData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Serialize.h"
#include "engine/scene/GameObject.h"
#include "render/TheAudio.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AmbientSound)

void AmbientSound::Awake() {
  source_ = gameObject()->AddComponent<engine::AudioSource>();
  source_->play_on_awake = false;
  source_->loop = true;
  source_->clip = clip;
  source_->spatial_blend = spatial ? 1.f : 0.f;
  source_->min_distance = 1.f;
  source_->max_distance = max_distance;
}

bool AmbientSound::IsPlaying() const { return source_ && source_->IsPlaying(); }

void AmbientSound::Update() {
  if (!source_ || !clip) return;
  const TheGame* game = TheGame::Get();
  // Without a TheGame, rain counts as absent.
  const bool wanted = !only_in_rain || (game && game->IsWeather(WeatherEffect::Rain));
  source_->clip = clip;
  const auto saved = TheAudio::GetSavedVolumes();
  // A volume of 0.5 with a saved effects volume of 0.8 gives 0.4; with nothing saved it stays 0.5.
  source_->volume = volume * (saved ? saved->sfx_volume : 1.f);
  if (wanted && !source_->IsPlaying()) source_->Play();
  if (!wanted && source_->IsPlaying()) source_->Stop();
}

void AmbientSound::OnDisable() {
  // Update does not run while disabled, so the loop must be ended here.
  if (source_) source_->Stop();
}

}  // namespace Kestrin
