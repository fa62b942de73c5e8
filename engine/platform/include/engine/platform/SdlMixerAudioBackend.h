#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include <engine/Result.h>
#include <engine/audio/AudioBackend.h>

namespace engine {

// Plays the audio system's voices on the sound device through the mixer library. Each clip's
// samples are converted to the device's format once, on its first start, and kept; a voice
// starting part-way into a clip gets its own converted copy for as long as it sounds.
class SdlMixerAudioBackend final : public AudioBackend {
 public:
  static constexpr int kChannels = 32;  // voices at once; a further start gets no voice

  // Fails with the reason when there is no sound device.
  [[nodiscard]] static Result<std::unique_ptr<SdlMixerAudioBackend>> Open();
  // The device's backend, or a silent one (with a log line saying why) when there is none.
  [[nodiscard]] static std::unique_ptr<AudioBackend> OpenOrSilent();
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  [[nodiscard]] AudioVoiceId Start(const AudioClip& clip, float offset, float gain,
                                   bool loop) override;
  void SetGain(AudioVoiceId voice, float gain) override;
  void Stop(AudioVoiceId voice) override;

  // Holds every voice where it is while the application is away, and lets them go on.
  void SetPaused(bool paused);
  [[nodiscard]] bool IsPaused() const;
  // Clips converted and kept.
  [[nodiscard]] size_t CachedClipCount() const;
  // Voices the device still plays (a voice that reached its end is no longer counted).
  [[nodiscard]] size_t PlayingCount() const;

 private:
  struct Impl;
  explicit SdlMixerAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
