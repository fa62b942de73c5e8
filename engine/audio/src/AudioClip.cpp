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

constexpr float kMaxSeconds = 30.f;        // longer struck sounds are not sounds this game makes
constexpr float kMaxMusicSeconds = 300.f;  // a music loop
constexpr float kMaxPitchVariation = 0.1f;
constexpr float kRest = -96.f;  // a melody note below this is a rest
constexpr int kMinRate = 8000;  // samples per second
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
  AddPartials(
      out, rate, frequency, duration,
      {{1.0, 1.0, 0.5}, {2.0, 0.5, 0.33}, {3.0, 0.28, 0.22}, {4.2, 0.15, 0.14}, {5.4, 0.08, 0.1}});
}

// Small metal plates ring at inharmonic ratios; the strike itself is a click of noise that dies
// within about a millisecond. The noise comes from a fixed-seed generator, so a clip is the same
// every run.
void SynthClink(std::vector<float>& out, double rate, double frequency, double duration) {
  AddPartials(out, rate, frequency, duration,
              {{1.0, 1.0, 0.35},
               {1.58, 0.8, 0.28},
               {2.45, 0.6, 0.2},
               {3.71, 0.45, 0.14},
               {5.12, 0.3, 0.1}});
  uint32_t state = 0x9e3779b9u;
  const size_t tick = std::min(out.size(), static_cast<size_t>(0.004 * rate));
  for (size_t i = 0; i < tick; ++i) {
    state = state * 1664525u + 1013904223u;
    const double noise =
        static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    const double t = static_cast<double>(i) / rate;
    out[i] += static_cast<float>(0.6 * noise * std::exp(-t / 0.001));
  }
}

// A knock on a soft pile: the sine's pitch falls by half within the first fifth of the clip, and
// a breath of noise through a one-pole low-pass gives it a touch of texture. Fixed-seed noise.
void SynthThud(std::vector<float>& out, double rate, double frequency, double duration) {
  double phase = 0.0;
  uint32_t state = 0x2545f491u;
  double low = 0.0;
  const double a = std::exp(-kTwoPi * 900.0 / rate);  // the low-pass pole
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = frequency * (1.0 + std::exp(-t / (0.2 * duration)));
    state = state * 1664525u + 1013904223u;
    const double noise =
        static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    low = a * low + (1.0 - a) * noise;
    out[i] += static_cast<float>(std::exp(-t / (0.25 * duration)) * std::sin(phase) +
                                 1.5 * low * std::exp(-t / (0.08 * duration)));
    phase += kTwoPi * f / rate;
  }
}

// Odd harmonics falling as 1/n: the hollow tone of a small machine, dying within the clip.
void SynthBuzz(std::vector<float>& out, double rate, double frequency, double duration) {
  AddPartials(out, rate, frequency, duration,
              {{1.0, 1.0, 0.3}, {3.0, 0.33, 0.25}, {5.0, 0.2, 0.2}, {7.0, 0.14, 0.15}});
}

// One note of the loop, added at `start` (samples) and wrapping past the end to the start: a
// soft attack, an exponential decay and a short fade at `length` seconds so that it ends at 0.
void AddLoopNote(std::vector<float>& out, double rate, size_t start, double frequency,
                 double length, double decay, std::initializer_list<Partial> partials) {
  const auto count = static_cast<size_t>(length * rate);
  const double attack = 0.015, fade = 0.05;  // seconds
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    double env = std::exp(-t / decay);
    if (t < attack) env *= t / attack;
    if (t > length - fade) env *= std::max(0.0, (length - t) / fade);
    double v = 0.0;
    for (const Partial& p : partials)
      if (frequency * p.ratio < rate * 0.5)
        v += p.level * std::sin(kTwoPi * frequency * p.ratio * t);
    out[(start + i) % out.size()] += static_cast<float>(env * v);
  }
}

// The melody and the bass repeat to fill the loop: a beat is `step` seconds.
void SynthMusic(std::vector<float>& out, double rate, double frequency, double step,
                const std::vector<float>& melody, const std::vector<float>& bass) {
  const auto beats = static_cast<size_t>(static_cast<double>(out.size()) / rate / step);
  for (size_t b = 0; b < beats; ++b) {
    const auto at = static_cast<size_t>(std::lround(static_cast<double>(b) * step * rate));
    const float m = melody[b % melody.size()];
    if (m >= kRest)
      AddLoopNote(out, rate, at, frequency * std::exp2(m / 12.0), std::min(1.2, 3.0 * step), 0.35,
                  {{1.0, 1.0, 0}, {2.0, 0.3, 0}, {3.0, 0.1, 0}});
    if (b % 4 == 0 && !bass.empty()) {
      const float n = bass[(b / 4) % bass.size()];
      if (n >= kRest)
        AddLoopNote(out, rate, at, frequency * std::exp2(n / 12.0) / 4.0, 4.0 * step, 1.2,
                    {{1.0, 0.9, 0}, {2.0, 0.25, 0}});
    }
  }
}

void Normalize(std::vector<float>& out, float peak) {
  float max = 0.f;
  for (float s : out) max = std::max(max, std::abs(s));
  if (max <= 0.f) return;
  const float scale = peak / max;
  for (float& s : out) s = std::clamp(s * scale, -1.f, 1.f);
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
  Normalize(out, peak);
}

}  // namespace

void AudioClip::Synthesize() {
  samples_.clear();
  variants_.clear();
  nextVariant_ = 0;
  std::string fault;
  const bool music = synth == AudioSynth::Music;
  const float longest = music ? kMaxMusicSeconds : kMaxSeconds;
  auto finite = [](const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float x) {
      return std::isfinite(x) && x <= 96.f && (x >= -96.f || x < kRest);
    });
  };
  if (sampleRate < kMinRate || sampleRate > kMaxRate) {
    fault = "sampleRate " + std::to_string(sampleRate) + " is outside " + std::to_string(kMinRate) +
            ".." + std::to_string(kMaxRate);
  } else if (!(duration > 0.f) || duration > longest) {
    fault = "duration " + std::to_string(duration) + " s is outside 0.." +
            std::to_string(static_cast<int>(longest)) + " s";
  } else if (!(frequency > 0.f) || frequency >= 0.5f * static_cast<float>(sampleRate)) {
    fault =
        "frequency " + std::to_string(frequency) + " Hz is not between 0 and half the sample rate";
  } else if (!(volume >= 0.f && volume <= 1.f)) {
    fault = "volume " + std::to_string(volume) + " is outside 0..1";
  } else if (!finite(notes) || !finite(bass)) {
    fault = "notes and bass are semitones within -96..96 (or a rest below -96)";
  } else if (!(noteStep >= 0.f) || !(noteStep < duration) || (music && !(noteStep >= 0.05f))) {
    fault = "noteStep " + std::to_string(noteStep) + " s is not between " +
            (music ? "0.05 s" : "0") + " and the duration";
  } else if (music && notes.empty()) {
    fault = "music needs notes";
  } else if (!(pitchVariation >= 0.f && pitchVariation <= kMaxPitchVariation)) {
    fault = "pitchVariation " + std::to_string(pitchVariation) + " is outside 0..0.1";
  }
  if (!fault.empty()) {
    Log::Error("AudioClip \"" + AssetName() + "\": " + fault + "; the clip is left empty");
    return;
  }
  SynthesizeAt(1.f);
  if (pitchVariation <= 0.f) return;
  for (float up : {pitchVariation, 0.5f * pitchVariation}) {
    auto copy = std::make_unique<AudioClip>();
    copy->synth = synth;
    copy->frequency = frequency;
    copy->duration = duration;
    copy->volume = volume;
    copy->sampleRate = sampleRate;
    copy->notes = notes;
    copy->noteStep = noteStep;
    copy->bass = bass;
    copy->original_ = this;
    copy->SynthesizeAt(1.f + up);
    variants_.push_back(std::move(copy));
  }
}

const AudioClip& AudioClip::NextVariant() {
  if (variants_.empty()) return *this;
  const size_t at = nextVariant_;
  nextVariant_ = (nextVariant_ + 1) % (variants_.size() + 1);
  return at == 0 ? *this : *variants_[at - 1];
}

void AudioClip::SynthesizeAt(float pitch) {
  pitchFactor_ = pitch;
  rate_ = sampleRate;
  const double rate = sampleRate;
  const double base = static_cast<double>(frequency) * pitch;
  const auto count = static_cast<size_t>(std::lround(static_cast<double>(duration) * rate));
  samples_.assign(count, 0.f);
  if (synth == AudioSynth::Music) {
    SynthMusic(samples_, rate, base, noteStep, notes, bass);
    Normalize(samples_, volume);
    return;
  }
  double attack = 0.002;  // seconds
  switch (synth) {
    case AudioSynth::Pop:
      attack = 0.004;
      break;
    case AudioSynth::Clink:
      attack = 0.0005;
      break;
    case AudioSynth::Thud:
      attack = 0.003;
      break;
    default:
      break;
  }
  // Each note from its start to the end of the clip; no notes: one at the fundamental.
  const size_t runs = notes.empty() ? 1 : notes.size();
  std::vector<float> note;
  for (size_t k = 0; k < runs; ++k) {
    const auto at = static_cast<size_t>(std::lround(static_cast<double>(k) * noteStep * rate));
    if (at >= count) break;
    const double f = base * (notes.empty() ? 1.0 : std::exp2(notes[k] / 12.0));
    note.assign(count - at, 0.f);
    const double left = static_cast<double>(note.size()) / rate;
    if (f >= rate * 0.5) continue;
    switch (synth) {
      case AudioSynth::Pop:
        SynthPop(note, rate, f, left);
        break;
      case AudioSynth::Chime:
        SynthChime(note, rate, f, left);
        break;
      case AudioSynth::Clink:
        SynthClink(note, rate, f, left);
        break;
      case AudioSynth::Thud:
        SynthThud(note, rate, f, left);
        break;
      case AudioSynth::Buzz:
        SynthBuzz(note, rate, f, left);
        break;
      case AudioSynth::Music:
        break;
    }
    for (size_t i = 0; i < note.size(); ++i) samples_[at + i] += note[i];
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
