#pragma once
#include <cstddef>
#include <vector>

#include "engine/DataAsset.h"

namespace engine {

// The sound a clip is made from.
enum class AudioSynth {
  Pop,    // a soft pop: a sine whose pitch drops quickly, short decay
  Chime,  // a bell-like chime: a few harmonic partials ringing out
  Clink,  // a coin clink: bright inharmonic partials after a tiny noise tick
};

// A sound: mono PCM samples in -1..1 at a sample rate. The game makes its own sounds: a clip
// in the data files is synthesized from its fields when the asset has loaded (the data form is
// in AudioTypes.cpp). Code sets the fields and calls Synthesize(), or hands in samples.
class AudioClip : public DataAsset {
 public:
  AudioSynth synth = AudioSynth::Pop;
  float frequency = 440.f;  // hertz, the fundamental
  float duration = 0.2f;    // seconds
  float volume = 1.f;       // peak level, 0..1
  int sampleRate = 44100;   // samples per second

  void OnAssetLoaded() override { Synthesize(); }
  // Makes round(duration × sampleRate) samples from the fields, peaking at `volume`. Faulty
  // fields are logged as errors naming the clip and leave it empty (a clip of length 0).
  void Synthesize();
  // Samples made elsewhere (a decoder, a test); clamped to -1..1.
  void SetSamples(std::vector<float> samples, int samplesPerSecond);

  [[nodiscard]] const std::vector<float>& Samples() const { return samples_; }
  [[nodiscard]] size_t SampleCount() const { return samples_.size(); }
  [[nodiscard]] int SampleRate() const { return rate_; }  // samples per second
  [[nodiscard]] float Length() const;                     // seconds

 private:
  std::vector<float> samples_;
  int rate_ = 44100;
};

}  // namespace engine
