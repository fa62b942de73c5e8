#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Where an AudioSystem's own mix goes: 16-bit stereo frames at kRate samples per second, block by
// block in game time, and a note of each sound started. Called on the main thread.
class AudioMixSink {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  virtual ~AudioMixSink() = default;
  // `frames` frames of kChannels interleaved samples.
  virtual void Write(const int16_t* samples, size_t frames) = 0;
  // A clip named `id` started at game second `seconds`, heard at `gain`.
  virtual void Started(double seconds, const std::string& id, float gain) {
    (void)seconds;
    (void)id;
    (void)gain;
  }
};

}  // namespace engine
