#pragma once
// The scene's single sound player. Every sound goes through a named channel,
// one AudioSource each (a child object "AudioChannel-<name>" made on first
// use), so at most one clip plays per channel: a new sound on a busy channel
// replaces the running one, or is dropped when it asks for no priority.
// Effects and music have separate channel tables and separate volumes from
// the current saved state.

#include <map>
#include <optional>
#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Kestrin {

// The three volumes of the current saved state.
struct SavedVolumes {
  float master_volume = 1.f;
  float music_volume = 1.f;
  float sfx_volume = 1.f;
};

class TheAudio : public engine::Component {
  KESTRIN_REFLECT(TheAudio)

 public:
  std::map<std::string, engine::Ref<engine::AudioSource>> channels_sfx;
  std::map<std::string, engine::Ref<engine::AudioSource>> channels_music;
  std::map<std::string, float> channels_volume;  // last volume asked on each channel name

  template <class V>
  void Fields(V&) {}

  static TheAudio* Get();

  // Volumes of the current save; none when no save is loaded.
  static std::optional<SavedVolumes> GetSavedVolumes();

  void PlaySFX(const std::string& channel, engine::AudioClip* sound, float vol = 0.8f, bool priority = true);
  void PlayMusic(const std::string& channel, engine::AudioClip* music, float vol = 0.4f, bool loop = true);
  void StopMusic(const std::string& channel);
  bool IsMusicPlaying(const std::string& channel) const;
  void RefreshVolume();

  engine::AudioSource* GetChannel(const std::string& channel) const;
  engine::AudioSource* GetMusicChannel(const std::string& channel) const;
  bool DoesChannelExist(const std::string& channel) const;
  bool DoesMusicChannelExist(const std::string& channel) const;
  engine::AudioSource* CreateChannel(const std::string& channel, int priority = 128);

  // Shortcuts on the scene's instance; nothing without one.
  static void Music(const std::string& channel, engine::AudioClip* audio, float volume = 1.f);
  static void SFX(const std::string& channel, engine::AudioClip* audio, float volume = 1.f);
  static void Stop(const std::string& channel);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static inline TheAudio* instance_ = nullptr;
};

}  // namespace Kestrin
