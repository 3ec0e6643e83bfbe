/*
 * Plays clips on named channels, creating a channel's AudioSource on first use and keeping it in
 * the effects or the music table for later calls. A source's volume is the requested volume times
 * the saved effects or music volume, while the master volume goes to the AudioListener and so acts
 * on everything heard. The requested volumes are remembered by channel name, which lets
 * RefreshVolume recompute the sources after the saved volumes change. The static shortcuts forward
 * to the instance that Awake registers.
 */
#include "render/TheAudio.h"

#include "core/PlayerData.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TheAudio)

namespace {
constexpr float kDefaultSfxVolume = 0.8f;
constexpr float kDefaultMusicVolume = 0.4f;

// Gives null both for an unknown channel and for an entry whose source is gone, so the play
// methods make a new source in either case.
engine::AudioSource* Live(const std::map<std::string, engine::Ref<engine::AudioSource>>& table,
                          const std::string& channel) {
  auto it = table.find(channel);
  return it == table.end() ? nullptr : it->second.get();
}
}  // namespace

// The one place that reads the volumes of the current save.
std::optional<SavedVolumes> TheAudio::GetSavedVolumes() {
  const PlayerData* pdata = PlayerData::Get();
  // No value rather than defaults: the play methods then use a multiplier of 1, while Start and
  // RefreshVolume leave the volumes as they are.
  if (!pdata) return std::nullopt;
  SavedVolumes v;
  v.master_volume = pdata->master_volume;
  v.music_volume = pdata->music_volume;
  v.sfx_volume = pdata->sfx_volume;
  return v;
}

TheAudio* TheAudio::Get() { return instance_; }

void TheAudio::Awake() { instance_ = this; }

void TheAudio::OnDestroy() {
  // Clears the pointer only if it is still this object, so a newer instance that has already
  // registered stays in place.
  if (instance_ == this) instance_ = nullptr;
}

void TheAudio::Start() {
  if (auto v = GetSavedVolumes()) engine::AudioListener::volume = v->master_volume;
}

void TheAudio::PlaySFX(const std::string& channel, engine::AudioClip* sound, float vol, bool priority) {
  if (channel.empty() || !sound) return;
  auto saved = GetSavedVolumes();
  const float mult = saved ? saved->sfx_volume : 1.f;
  channels_volume[channel] = vol;
  engine::AudioSource* source = Live(channels_sfx, channel);
  if (!source) {
    source = CreateChannel(channel);
    if (!source) return;
    channels_sfx[channel] = source;
  }
  // Without priority a busy channel keeps its running clip and the new one is dropped.
  if (!priority && source->is_playing()) return;
  source->clip = sound;
  // A requested 0.8 with a saved effects volume of 0.5 plays at 0.4.
  source->volume = mult * vol;
  source->Play();
}

void TheAudio::PlayMusic(const std::string& channel, engine::AudioClip* music, float vol, bool loop) {
  if (channel.empty() || !music) return;
  auto saved = GetSavedVolumes();
  const float mult = saved ? saved->music_volume : 1.f;
  channels_volume[channel] = vol;
  engine::AudioSource* source = Live(channels_music, channel);
  if (!source) {
    source = CreateChannel(channel);
    if (!source) return;
    channels_music[channel] = source;
  }
  // Asking again for the track that is already running lets it play on instead of starting it
  // over; a stopped track or a different clip goes on to Play.
  if (source->is_playing() && source->clip == music) return;
  source->clip = music;
  source->volume = mult * vol;
  source->loop = loop;
  source->Play();
}

void TheAudio::StopMusic(const std::string& channel) {
  // The source stays in the table, so the next PlayMusic on this channel reuses it.
  if (engine::AudioSource* s = Live(channels_music, channel)) s->Stop();
}

bool TheAudio::IsMusicPlaying(const std::string& channel) const {
  engine::AudioSource* s = Live(channels_music, channel);
  return s && s->is_playing();
}

void TheAudio::RefreshVolume() {
  auto saved = GetSavedVolumes();
  if (!saved) return;
  engine::AudioListener::volume = saved->master_volume;
  // The volume last requested on the channel, or the fallback for a source whose name has no
  // record.
  auto recorded = [this](const std::string& name, float fallback) {
    auto it = channels_volume.find(name);
    return it == channels_volume.end() ? fallback : it->second;
  };
  for (auto& [name, ref] : channels_sfx)
    if (engine::AudioSource* s = ref.get()) s->volume = recorded(name, kDefaultSfxVolume) * saved->sfx_volume;
  for (auto& [name, ref] : channels_music)
    if (engine::AudioSource* s = ref.get()) s->volume = recorded(name, kDefaultMusicVolume) * saved->music_volume;
}

engine::AudioSource* TheAudio::GetChannel(const std::string& channel) const { return Live(channels_sfx, channel); }

engine::AudioSource* TheAudio::GetMusicChannel(const std::string& channel) const {
  return Live(channels_music, channel);
}

bool TheAudio::DoesChannelExist(const std::string& channel) const { return GetChannel(channel) != nullptr; }

bool TheAudio::DoesMusicChannelExist(const std::string& channel) const {
  return GetMusicChannel(channel) != nullptr;
}

// Only builds the source, as a child of this object. The caller has to enter it in a table, or the
// lookups won't find it.
engine::AudioSource* TheAudio::CreateChannel(const std::string& channel, int priority) {
  if (channel.empty() || !gameObject()) return nullptr;
  engine::GameObject* go = scene()->CreateObject("AudioChannel-" + channel, gameObject());
  auto* source = go->AddComponent<engine::AudioSource>();
  source->play_on_awake = false;
  source->loop = false;
  source->priority = priority;
  return source;
}

void TheAudio::Music(const std::string& channel, engine::AudioClip* audio, float volume) {
  if (TheAudio* a = Get()) a->PlayMusic(channel, audio, volume, true);
}

void TheAudio::SFX(const std::string& channel, engine::AudioClip* audio, float volume) {
  // Passes priority, so it replaces whatever the channel is playing.
  if (TheAudio* a = Get()) a->PlaySFX(channel, audio, volume, true);
}

void TheAudio::Stop(const std::string& channel) {
  if (TheAudio* a = Get()) a->StopMusic(channel);
}

}  // namespace Kestrin
