/*
 * Forwards a clip to TheAudio with this component's channel and volume, for effects and music
 * alike, and does nothing while there is no TheAudio instance.
 */
#include "render/PlayAudioAnim.h"

#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "render/TheAudio.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PlayAudioAnim)

void PlayAudioAnim::PlaySound(engine::AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX(channel, clip, volume);
}

void PlayAudioAnim::PlayMusic(engine::AudioClip* clip) {
  if (TheAudio* audio = TheAudio::Get()) audio->PlayMusic(channel, clip, volume);
}

}  // namespace Kestrin
