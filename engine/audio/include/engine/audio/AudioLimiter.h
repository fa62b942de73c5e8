#pragma once
#include <cstddef>

namespace engine {

// Keeps a mix under a ceiling without a hard clip and without delaying it. A block is known whole
// before it is heard, so the gain looks ahead inside it: it falls linearly over `attack` samples
// before a peak (so the peak lands exactly at the ceiling) and recovers linearly over `release`
// samples after it. Only a peak in the first samples of a block, which the previous block could
// not see, meets a steeper fall. Every sample leaves at or under the ceiling.
class AudioLimiter {
 public:
  // `ceiling`: the largest magnitude let through (0..1]; `attack` and `release` in samples.
  explicit AudioLimiter(float ceiling, size_t attack = 64, size_t release = 4410);

  // Limits `frames` frames of `channels` interleaved samples in place. `gains` is scratch room for
  // `frames` values, given by the caller so that nothing is allocated here.
  void Process(float* samples, size_t frames, int channels, float* gains);

  [[nodiscard]] float Ceiling() const { return ceiling_; }
  [[nodiscard]] float Gain() const { return gain_; }  // at the end of the last block

 private:
  float ceiling_;
  float attackStep_;   // gain per sample, falling
  float releaseStep_;  // gain per sample, rising
  float gain_ = 1.f;
};

}  // namespace engine
