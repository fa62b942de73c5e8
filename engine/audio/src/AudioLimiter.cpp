#include "engine/audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioLimiter::AudioLimiter(float ceiling, size_t attack, size_t release)
    : ceiling_(std::clamp(ceiling, 1e-6f, 1.f)),
      attackStep_(1.f / static_cast<float>(std::max<size_t>(attack, 1))),
      releaseStep_(1.f / static_cast<float>(std::max<size_t>(release, 1))) {}

void AudioLimiter::Process(float* samples, size_t frames, int channels, float* gains) {
  if (frames == 0 || channels <= 0) return;
  const auto ch = static_cast<size_t>(channels);
  // The gain each frame needs on its own.
  for (size_t i = 0; i < frames; ++i) {
    float peak = 0.f;
    for (size_t c = 0; c < ch; ++c) {
      float& s = samples[i * ch + c];
      if (!std::isfinite(s)) s = 0.f;
      peak = std::max(peak, std::abs(s));
    }
    gains[i] = peak > ceiling_ ? ceiling_ / peak : 1.f;
  }
  // Backwards: the gain starts falling ahead of each peak.
  for (size_t i = frames - 1; i-- > 0;) gains[i] = std::min(gains[i], gains[i + 1] + attackStep_);
  // Forwards: it recovers slowly from where the last block left it, never above what a frame needs.
  float g = gain_;
  for (size_t i = 0; i < frames; ++i) {
    g = std::min(gains[i], g + releaseStep_);
    for (size_t c = 0; c < ch; ++c) {
      float& s = samples[i * ch + c];
      s = std::clamp(s * g, -ceiling_, ceiling_);  // the clamp only catches rounding
    }
  }
  gain_ = g;
}

}  // namespace engine
