#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <engine/Result.h>
#include <engine/audio/AudioMixSink.h>

namespace engine {

// The sound device of a window, fed with the AudioSystem's own mix: the mixer library opens the
// device and pulls the mixed frames from a queue that the main thread fills frame by frame. So a
// window hears exactly what a recording holds, limiter included.
//
// The device starts once kPrebuffer frames wait, and waits for them again after running dry (a
// stalled game); a queue that grows past kCapacity (a device that stalled) drops its oldest frames,
// so the sound never lags the game by more than a quarter second.
class SdlMixerStream final : public AudioMixSink {
 public:
  static constexpr size_t kPrebuffer = 2048;      // frames, about 46 ms
  static constexpr size_t kCapacity = kRate / 4;  // frames

  // Fails with the reason when there is no sound device that takes 16-bit stereo at kRate.
  [[nodiscard]] static Result<std::unique_ptr<SdlMixerStream>> Open();
  ~SdlMixerStream() override;
  SdlMixerStream(const SdlMixerStream&) = delete;
  SdlMixerStream& operator=(const SdlMixerStream&) = delete;

  void Write(const int16_t* samples, size_t frames) override;
  // While paused the device plays silence and the queue is emptied.
  void SetPaused(bool paused);
  [[nodiscard]] bool IsPaused() const;
  [[nodiscard]] size_t Queued() const;  // frames

  struct Impl;

 private:
  explicit SdlMixerStream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
