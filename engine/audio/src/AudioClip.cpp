#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr float kMaxSeconds = 30.f;  // longer clips are not sounds this game makes
constexpr int kMinRate = 8000;       // samples per second
constexpr int kMaxRate = 192000;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One sine of a struck sound: its pitch as a multiple of the fundamental, its level and how
// fast it dies away (its decay time constant as a fraction of the clip's duration).
struct Partial {
  double ratio;
  double level;
  double decay;
};

// Adds exponentially decaying sines. Partials at or above half the sample rate would fold back
// as unrelated pitches: they are left out.
void AddPartials(std::vector<float>& out, double rate, double frequency, double duration,
                 std::initializer_list<Partial> partials) {
  for (const Partial& p : partials) {
    const double f = frequency * p.ratio;
    if (f >= rate * 0.5) continue;
    const double tau = p.decay * duration;
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      out[i] += static_cast<float>(p.level * std::exp(-t / tau) * std::sin(kTwoPi * f * t));
    }
  }
}

// A sine whose pitch starts 80 % high and falls to the fundamental within the first eighth of
// the clip, with a touch of the octave for body: round, short and never harsh.
void SynthPop(std::vector<float>& out, double rate, double frequency, double duration) {
  double phase = 0.0;  // radians
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = frequency * (1.0 + 0.8 * std::exp(-t / (0.12 * duration)));
    const double amp = std::exp(-t / (0.3 * duration));
    double s = std::sin(phase);
    if (2.0 * f < rate * 0.5) s += 0.15 * std::sin(2.0 * phase);
    out[i] = static_cast<float>(amp * s);
    phase += kTwoPi * f / rate;
  }
}

void SynthChime(std::vector<float>& out, double rate, double frequency, double duration) {
  AddPartials(out, rate, frequency, duration,
              {{1.0, 1.0, 0.5}, {2.0, 0.5, 0.33}, {3.0, 0.28, 0.22}, {4.2, 0.15, 0.14},
               {5.4, 0.08, 0.1}});
}

// Small metal plates ring at inharmonic ratios; the strike itself is a click of noise that dies
// within about a millisecond. The noise comes from a fixed-seed generator, so a clip is the same
// every run.
void SynthClink(std::vector<float>& out, double rate, double frequency, double duration) {
  AddPartials(out, rate, frequency, duration,
              {{1.0, 1.0, 0.35}, {1.58, 0.8, 0.28}, {2.45, 0.6, 0.2}, {3.71, 0.45, 0.14},
               {5.12, 0.3, 0.1}});
  uint32_t state = 0x9e3779b9u;
  const size_t tick = std::min(out.size(), static_cast<size_t>(0.004 * rate));
  for (size_t i = 0; i < tick; ++i) {
    state = state * 1664525u + 1013904223u;
    const double noise = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    const double t = static_cast<double>(i) / rate;
    out[i] += static_cast<float>(0.6 * noise * std::exp(-t / 0.001));
  }
}

// Ramps the first and last few milliseconds so the clip starts and ends at 0 (no click), then
// scales it to peak at `peak`.
void ShapeAndNormalize(std::vector<float>& out, double rate, double attack, float peak) {
  const size_t n = out.size();
  const size_t rise = std::min(n / 4, static_cast<size_t>(attack * rate));
  const size_t fall = std::min(n / 4, static_cast<size_t>(0.01 * rate));
  for (size_t i = 0; i < rise; ++i) out[i] *= static_cast<float>(i) / static_cast<float>(rise);
  for (size_t i = 0; i < fall; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(fall);  // 0 at the last sample
    out[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
  }
  float max = 0.f;
  for (float s : out) max = std::max(max, std::abs(s));
  if (max <= 0.f) return;
  const float scale = peak / max;
  for (float& s : out) s = std::clamp(s * scale, -1.f, 1.f);
}

}  // namespace

void AudioClip::Synthesize() {
  samples_.clear();
  std::string fault;
  if (sampleRate < kMinRate || sampleRate > kMaxRate) {
    fault = "sampleRate " + std::to_string(sampleRate) + " is outside " + std::to_string(kMinRate) +
            ".." + std::to_string(kMaxRate);
  } else if (!(duration > 0.f) || duration > kMaxSeconds) {
    fault = "duration " + std::to_string(duration) + " s is outside 0.." +
            std::to_string(static_cast<int>(kMaxSeconds)) + " s";
  } else if (!(frequency > 0.f) || frequency >= 0.5f * static_cast<float>(sampleRate)) {
    fault = "frequency " + std::to_string(frequency) + " Hz is not between 0 and half the sample rate";
  } else if (!(volume >= 0.f && volume <= 1.f)) {
    fault = "volume " + std::to_string(volume) + " is outside 0..1";
  }
  if (!fault.empty()) {
    Log::Error("AudioClip \"" + AssetName() + "\": " + fault + "; the clip is left empty");
    return;
  }

  rate_ = sampleRate;
  const double rate = sampleRate;
  const auto count = static_cast<size_t>(std::lround(static_cast<double>(duration) * rate));
  samples_.assign(count, 0.f);
  double attack = 0.002;  // seconds
  switch (synth) {
    case AudioSynth::Pop:
      SynthPop(samples_, rate, frequency, duration);
      attack = 0.004;
      break;
    case AudioSynth::Chime:
      SynthChime(samples_, rate, frequency, duration);
      break;
    case AudioSynth::Clink:
      SynthClink(samples_, rate, frequency, duration);
      attack = 0.0005;
      break;
  }
  ShapeAndNormalize(samples_, rate, attack, volume);
}

void AudioClip::SetSamples(std::vector<float> samples, int samplesPerSecond) {
  if (samplesPerSecond <= 0) {
    Log::Error("AudioClip \"" + AssetName() + "\": a sample rate of " +
               std::to_string(samplesPerSecond) + " per second; the clip is left empty");
    samples_.clear();
    return;
  }
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
  samples_ = std::move(samples);
  rate_ = samplesPerSecond;
}

float AudioClip::Length() const {
  return static_cast<float>(static_cast<double>(samples_.size()) / static_cast<double>(rate_));
}

}  // namespace engine
