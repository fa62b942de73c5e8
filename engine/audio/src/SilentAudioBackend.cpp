/*
 * Makes no sound: it only keeps a list of the voices started, which the other methods search by
 * id.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <algorithm>

namespace engine {

AudioVoiceId SilentAudioBackend::Start(const AudioClip& clip, float offset, float gain, bool loop) {
  const AudioVoiceId id = next_++;
  if (next_ == 0) next_ = 1;  // 0 means no voice
  // Holds the clip's address, not a copy, so the clip must outlive the voice.
  voices_.push_back({id, &clip, offset, gain, loop});
  return id;
}

void SilentAudioBackend::SetGain(AudioVoiceId voice, float gain) {
  for (Voice& v : voices_)
    if (v.id == voice) v.gain = gain;
}

void SilentAudioBackend::Stop(AudioVoiceId voice) {
  auto it = std::find_if(voices_.begin(), voices_.end(),
                         [voice](const Voice& v) { return v.id == voice; });
  if (it != voices_.end()) voices_.erase(it);
}

// The pointer leads into voices_, so a later Start or Stop may invalidate it.
const SilentAudioBackend::Voice* SilentAudioBackend::Find(AudioVoiceId voice) const {
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

}  // namespace engine
