#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/DataAsset.h"

namespace engine {

// The sound a clip is made from.
enum class AudioSynth {
  Pop,    // a soft pop: a sine whose pitch drops quickly, short decay
  Chime,  // a bell-like chime: a few harmonic partials ringing out
  Clink,  // a coin clink: bright inharmonic partials after a tiny noise tick
  Thud,   // a soft knock: a low sine falling in pitch over a breath of dark noise
  Buzz,   // a machine's blip: a few odd harmonics, hollow and reedy, dying quickly
  Music,  // a loop: a melody over a bass line, one note a beat (see `notes` and `bass`)
};

// A sound: mono PCM samples in -1..1 at a sample rate. The game makes its own sounds: a clip
// in the data files is synthesized from its fields when the asset has loaded (the data form is
// in AudioTypes.cpp). Code sets the fields and calls Synthesize(), or hands in samples.
//
// A struck sound (every synth but Music) may be a run of notes: `notes` are semitones above
// `frequency`, one every `noteStep` seconds (0: all at once, a chord), each ringing to the end.
// Music is periodic: its melody (`notes`, one a beat of `noteStep` seconds; a value below -96 is
// a rest) and its bass (`bass`, one every four beats) repeat to fill `duration`, and the notes
// still ringing at the end sound on at the start, so the loop has no seam.
//
// With `pitchVariation` v above 0, the clip also holds two copies pitched v and v/2 higher, and
// NextVariant() hands out the original and the copies in turn, so repeats of a sound do not drone.
//
// A clip loaded from data is checked at once (faults are logged in file order); its length, rate
// and copies are known at once, but its samples are only made when something needs them: the
// first Samples() makes them (on the asking thread and the worker threads side by side), and a
// world that mixes (a recording, the sound device of a window) starts every clip's samples on a
// few worker threads as soon as it has both the clip and a mix, so the first sound is not late. A
// headless run that mixes nothing never makes them. The samples are a pure function of the
// fields, whichever thread makes them and whenever, so a run sounds the same every time. The
// fields must not change while samples are pending.
class AudioClip : public DataAsset {
 public:
  AudioSynth synth = AudioSynth::Pop;
  float frequency = 440.f;     // hertz, the fundamental
  float duration = 0.2f;       // seconds
  float volume = 1.f;          // peak level, 0..1
  int sampleRate = 44100;      // samples per second
  std::vector<float> notes;    // semitones above `frequency`
  float noteStep = 0.f;        // seconds between notes
  std::vector<float> bass;     // Music: semitones above `frequency`, one every four beats
  float pitchVariation = 0.f;  // 0..0.1: how much higher the copies are pitched

  AudioClip() = default;
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  // Waits for a worker still making this clip's samples (samples not begun are dropped).
  ~AudioClip() override;

  // SynthesizeWhenNeeded(), started at once if the clip's world already mixes.
  void OnAssetLoaded() override;
  // Makes round(duration × sampleRate) samples from the fields, peaking at `volume`. Faulty
  // fields are logged as errors naming the clip and leave it empty (a clip of length 0).
  void Synthesize();
  // The same, with the samples left to be made when first asked for (or started): returns once
  // the fields are checked and the clip and its copies are sized.
  void SynthesizeWhenNeeded();
  // Starts making the samples still owed by this clip and its copies on the worker threads.
  void StartSynthesis();
  // SynthesizeWhenNeeded(), then StartSynthesis().
  void SynthesizeInBackground();
  // Samples made elsewhere (a decoder, a test); clamped to -1..1.
  void SetSamples(std::vector<float> samples, int samplesPerSecond);

  // Waits for samples still being made.
  [[nodiscard]] const std::vector<float>& Samples() const {
    if (pending_.load(std::memory_order_acquire)) Await();
    return samples_;
  }
  [[nodiscard]] bool SamplesReady() const { return !pending_.load(std::memory_order_acquire); }
  // Whether the samples are made or being made (false while they wait to be asked for).
  [[nodiscard]] bool SamplesStarted() const;
  [[nodiscard]] size_t SampleCount() const { return count_; }
  [[nodiscard]] int SampleRate() const { return rate_; }  // samples per second
  [[nodiscard]] float Length() const;                     // seconds

  // The clip to sound next for a repeat: this one, then each pitched copy, and so on. Owned by
  // this clip (or this clip itself).
  [[nodiscard]] const AudioClip& NextVariant();
  // Copies pitched higher (empty without `pitchVariation`), with their factors of pitch.
  [[nodiscard]] size_t VariantCount() const { return variants_.size(); }
  [[nodiscard]] const AudioClip& Variant(size_t i) const { return *variants_[i]; }
  [[nodiscard]] float PitchFactor() const { return pitchFactor_; }
  // The clip a copy was made from (this clip for the original): its name is the sound's.
  [[nodiscard]] const AudioClip& Original() const { return original_ ? *original_ : *this; }

  // Called by a worker before each piece of synthesis it takes on (null: none). Tests use it to
  // hold the workers back.
  static void SetWorkerHookForTests(void (*hook)());

 private:
  friend class ClipSynthesis;

  [[nodiscard]] bool Check();
  void Prepare(float pitch);  // sizes the clip and, with `pitchVariation`, makes the copies
  [[nodiscard]] size_t PartCount() const;
  void MakePart(size_t part, size_t parts);  // the samples of one part of the clip
  void Finish();                             // after every part: shaping and level
  void MakeAll();
  void CancelPending();  // this clip's and its copies' queued parts
  void Await() const;

  std::vector<float> samples_;
  size_t count_ = 0;
  int rate_ = 44100;
  // Set while this clip's samples are owed; the parts left are counted under the workers' lock.
  std::atomic<bool> pending_ = false;
  std::atomic<bool> dropped_ = false;  // samples pending are no longer wanted: stop early
  bool queued_ = false;                // under the workers' lock: the owed parts were handed out
  size_t partsLeft_ = 0;
  std::vector<std::unique_ptr<AudioClip>> variants_;
  size_t nextVariant_ = 0;  // 0: this clip, i: variants_[i - 1]
  float pitchFactor_ = 1.f;
  const AudioClip* original_ = nullptr;  // the clip that owns this variant
};

}  // namespace engine
