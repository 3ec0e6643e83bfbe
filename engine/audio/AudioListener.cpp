/*
 * Keeps a shared list of enabled listeners in the order they were enabled; the oldest is current,
 * and the next takes over when it is disabled or destroyed.
 */
#include "engine/audio/AudioListener.h"

#include "engine/content/Serialize.h"

#include <algorithm>

namespace engine {

KESTRIN_REFLECT_IMPL(AudioListener)

AudioListener::~AudioListener() { std::erase(enabled_, this); }

void AudioListener::OnEnable() {
  if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void AudioListener::OnDisable() { std::erase(enabled_, this); }

AudioListener* AudioListener::Current() { return enabled_.empty() ? nullptr : enabled_.front(); }

}  // namespace engine
