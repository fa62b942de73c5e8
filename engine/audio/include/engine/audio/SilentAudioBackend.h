#pragma once
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The backend of headless runs: nothing is heard, but it keeps the voices it was given with
// their gains, so what a window would play can be read back.
class SilentAudioBackend final : public AudioBackend {
 public:
  struct Voice {
    AudioVoiceId id;
    // Borrowed from the system that started it; the clips outlive the voices.
    const AudioClip* clip;
    float offset;  // seconds into the clip where it started
    float gain;    // 0..1
    bool loop;
  };

  [[nodiscard]] AudioVoiceId Start(const AudioClip& clip, float offset, float gain,
                                   bool loop) override;
  void SetGain(AudioVoiceId voice, float gain) override;
  void Stop(AudioVoiceId voice) override;

  // The voices sounding now, oldest first.
  [[nodiscard]] const std::vector<Voice>& Voices() const { return voices_; }
  [[nodiscard]] const Voice* Find(AudioVoiceId voice) const;

 private:
  std::vector<Voice> voices_;  // erased in place: the capacity is kept for the next voices
  AudioVoiceId next_ = 1;
};

}  // namespace engine
