#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioSystem.h"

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
// Only the samples in [lo, hi) of `out` are written, so that parts of a loop can be made apart;
// each sample of the note depends on its own time alone, so the parts add up to the whole.
void AddLoopNote(std::vector<float>& out, size_t lo, size_t hi, double rate, size_t start,
                 double frequency, double length, double decay,
                 std::initializer_list<Partial> partials) {
  const auto count = static_cast<size_t>(length * rate);
  const double attack = 0.015, fade = 0.05;  // seconds
  auto add = [&](size_t i, size_t at) {
    const double t = static_cast<double>(i) / rate;
    double env = std::exp(-t / decay);
    if (t < attack) env *= t / attack;
    if (t > length - fade) env *= std::max(0.0, (length - t) / fade);
    double v = 0.0;
    for (const Partial& p : partials)
      if (frequency * p.ratio < rate * 0.5)
        v += p.level * std::sin(kTwoPi * frequency * p.ratio * t);
    out[at] += static_cast<float>(env * v);
  };
  // Laps around the loop: sample i of the note lands on (start + i) mod the loop's length.
  const size_t n = out.size();
  size_t i = 0, at = start % n;
  while (i < count) {
    const size_t run = std::min(count - i, n - at);  // samples [at, at + run) of this lap
    const size_t from = std::max(lo, at), to = std::min(hi, at + run);
    for (size_t k = from; k < to; ++k) add(i + (k - at), k);
    i += run;
    at = 0;
  }
}

// The melody and the bass repeat to fill the loop: a beat is `step` seconds.
// Only the samples in [lo, hi) are made; with `stop` set, it gives up (the samples are not wanted).
void SynthMusic(std::vector<float>& out, size_t lo, size_t hi, double rate, double frequency,
                double step, const std::vector<float>& melody, const std::vector<float>& bass,
                const std::atomic<bool>& stop) {
  const auto beats = static_cast<size_t>(static_cast<double>(out.size()) / rate / step);
  for (size_t b = 0; b < beats; ++b) {
    if (stop.load(std::memory_order_relaxed)) return;
    const auto at = static_cast<size_t>(std::lround(static_cast<double>(b) * step * rate));
    const float m = melody[b % melody.size()];
    if (m >= kRest)
      AddLoopNote(out, lo, hi, rate, at, frequency * std::exp2(m / 12.0), std::min(1.2, 3.0 * step),
                  0.35, {{1.0, 1.0, 0}, {2.0, 0.3, 0}, {3.0, 0.1, 0}});
    if (b % 4 == 0 && !bass.empty()) {
      const float n = bass[(b / 4) % bass.size()];
      if (n >= kRest)
        AddLoopNote(out, lo, hi, rate, at, frequency * std::exp2(n / 12.0) / 4.0, 4.0 * step, 1.2,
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

// The worker threads that make clips' samples: a queue of parts of clips, taken in the order
// they came. A clip owes its samples from the moment it is sized (Defer) but hands its parts out
// only when they are wanted (Start): a mix on its way, or a first Samples(). A clip whose samples
// are asked for takes its own parts off the queue one by one and makes them on the asking thread,
// beside any worker, so it never waits for a worker busy with other clips. The threads are made
// with the first part handed out, so a run that never wants a sample never has them. Never
// destroyed: its threads may still be waiting for work while the program's statics go.
class ClipSynthesis {
 public:
  static ClipSynthesis& Get() {
    static auto* synthesis = new ClipSynthesis;
    return *synthesis;
  }

  // The clip owes its samples; nothing is made yet.
  void Defer(AudioClip& clip) {
    std::lock_guard lock(mutex_);
    clip.queued_ = false;
    clip.partsLeft_ = 0;
    clip.pending_.store(true, std::memory_order_release);
  }

  // Hands out the parts of a clip that owes samples and has not handed them out yet.
  void Start(AudioClip& clip) {
    {
      std::lock_guard lock(mutex_);
      if (!Queue(clip)) return;
    }
    work_.notify_all();
  }

  [[nodiscard]] bool Started(const AudioClip& clip) {
    std::lock_guard lock(mutex_);
    return clip.queued_ || !clip.pending_.load(std::memory_order_relaxed);
  }

  // Makes what is still queued of the clip here, then waits for the parts a worker is making.
  void Await(AudioClip& clip) {
    Start(clip);
    while (std::optional<Part> p = TakeOne(clip)) Make(*p);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !clip.pending_.load(std::memory_order_relaxed); });
  }

  // Drops what is still queued of the clip and waits for the parts a worker is making (a loop's
  // part gives up at its next beat).
  void Cancel(AudioClip& clip) {
    std::unique_lock lock(mutex_);
    clip.dropped_.store(true, std::memory_order_relaxed);
    if (!clip.queued_) {  // owed, never handed out
      clip.pending_.store(false, std::memory_order_release);
      return;
    }
    const size_t dropped = Drop(clip);
    clip.partsLeft_ -= dropped;
    if (clip.partsLeft_ == 0 && dropped > 0) {
      clip.queued_ = false;
      clip.pending_.store(false, std::memory_order_release);
      return;
    }
    done_.wait(lock, [&] { return !clip.pending_.load(std::memory_order_relaxed); });
  }

  std::atomic<void (*)()> hook = nullptr;

 private:
  static constexpr unsigned kMaxWorkers = 4;

  struct Part {
    AudioClip* clip;
    size_t part, parts;
  };

  // With the lock held: false when there is nothing to hand out.
  bool Queue(AudioClip& clip) {
    if (clip.queued_ || !clip.pending_.load(std::memory_order_relaxed)) return false;
    const size_t parts = clip.PartCount();
    clip.queued_ = true;
    clip.partsLeft_ = parts;
    for (size_t i = 0; i < parts; ++i) queue_.push_back({&clip, i, parts});
    if (workers_.empty()) {
      // Leave a core to the loading thread; a machine of one or two cores still gets a worker.
      const unsigned cores = std::thread::hardware_concurrency();
      const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMaxWorkers);
      for (unsigned w = 0; w < count; ++w) workers_.emplace_back([this] { Work(); });
    }
    return true;
  }

  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      work_.wait(lock, [&] { return !queue_.empty(); });
      const Part p = queue_.front();
      queue_.pop_front();
      lock.unlock();
      if (void (*h)() = hook.load()) h();
      Make(p);
      lock.lock();
    }
  }

  // The one who makes the last part shapes the whole clip.
  void Make(const Part& p) {
    p.clip->MakePart(p.part, p.parts);
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      last = --p.clip->partsLeft_ == 0;
    }
    if (!last) return;
    p.clip->Finish();
    {
      std::lock_guard lock(mutex_);
      p.clip->queued_ = false;
      p.clip->pending_.store(false, std::memory_order_release);
    }
    done_.notify_all();
  }

  std::optional<Part> TakeOne(AudioClip& clip) {
    std::lock_guard lock(mutex_);
    const auto it =
        std::find_if(queue_.begin(), queue_.end(), [&](const Part& p) { return p.clip == &clip; });
    if (it == queue_.end()) return std::nullopt;
    const Part p = *it;
    queue_.erase(it);
    return p;
  }

  size_t Drop(AudioClip& clip) {  // with the lock held
    const auto end = std::remove_if(queue_.begin(), queue_.end(),
                                    [&](const Part& p) { return p.clip == &clip; });
    const auto dropped = static_cast<size_t>(queue_.end() - end);
    queue_.erase(end, queue_.end());
    return dropped;
  }

  std::mutex mutex_;
  std::condition_variable work_;  // a part was queued
  std::condition_variable done_;  // a clip's samples are ready
  std::deque<Part> queue_;
  std::vector<std::thread> workers_;
};

AudioClip::~AudioClip() {
  if (pending_.load(std::memory_order_acquire)) ClipSynthesis::Get().Cancel(*this);
}

void AudioClip::SetWorkerHookForTests(void (*hook)()) { ClipSynthesis::Get().hook = hook; }

void AudioClip::Await() const {
  // Samples() is const, but making the samples is what it is waiting for.
  ClipSynthesis::Get().Await(const_cast<AudioClip&>(*this));
}

bool AudioClip::SamplesStarted() const {
  return !pending_.load(std::memory_order_acquire) || ClipSynthesis::Get().Started(*this);
}

void AudioClip::OnAssetLoaded() {
  SynthesizeWhenNeeded();
  // A world that already mixes (a recording from game second 0) will want them soon.
  if (World* world = GetWorld())
    if (const auto* audio = world->GetSystem<AudioSystem>(); audio && audio->MixSinkCount() > 0)
      StartSynthesis();
}

bool AudioClip::Check() {
  samples_.clear();
  count_ = 0;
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
  if (fault.empty()) return true;
  Log::Error("AudioClip \"" + AssetName() + "\": " + fault + "; the clip is left empty");
  return false;
}

void AudioClip::Prepare(float pitch) {
  dropped_.store(false, std::memory_order_relaxed);  // nothing is being made now
  pitchFactor_ = pitch;
  rate_ = sampleRate;
  count_ = static_cast<size_t>(std::lround(static_cast<double>(duration) * sampleRate));
  samples_.assign(count_, 0.f);
  if (pitch != 1.f || pitchVariation <= 0.f) return;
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
    copy->Prepare(1.f + up);
    variants_.push_back(std::move(copy));
  }
}

void AudioClip::MakeAll() {
  const size_t parts = PartCount();
  for (size_t i = 0; i < parts; ++i) MakePart(i, parts);
  Finish();
}

// Parts of this clip or its copies still queued from an earlier start are dropped.
void AudioClip::CancelPending() {
  if (pending_.load(std::memory_order_acquire)) ClipSynthesis::Get().Cancel(*this);
  for (const auto& v : variants_)
    if (v->pending_.load(std::memory_order_acquire)) ClipSynthesis::Get().Cancel(*v);
}

void AudioClip::Synthesize() {
  CancelPending();
  if (!Check()) return;
  Prepare(1.f);
  MakeAll();
  for (const auto& v : variants_) v->MakeAll();
}

void AudioClip::SynthesizeWhenNeeded() {
  CancelPending();
  if (!Check()) return;
  Prepare(1.f);
  ClipSynthesis::Get().Defer(*this);
  for (const auto& v : variants_) ClipSynthesis::Get().Defer(*v);
}

void AudioClip::StartSynthesis() {
  if (pending_.load(std::memory_order_acquire)) ClipSynthesis::Get().Start(*this);
  for (const auto& v : variants_)
    if (v->pending_.load(std::memory_order_acquire)) ClipSynthesis::Get().Start(*v);
}

void AudioClip::SynthesizeInBackground() {
  SynthesizeWhenNeeded();
  StartSynthesis();
}

const AudioClip& AudioClip::NextVariant() {
  if (variants_.empty()) return *this;
  const size_t at = nextVariant_;
  nextVariant_ = (nextVariant_ + 1) % (variants_.size() + 1);
  return at == 0 ? *this : *variants_[at - 1];
}

// A loop is made in parts of about four seconds, which workers can make side by side; a struck
// sound is short and made whole.
size_t AudioClip::PartCount() const {
  if (synth != AudioSynth::Music) return 1;
  const auto seconds = static_cast<size_t>(static_cast<double>(count_) / rate_);
  return std::clamp<size_t>(seconds / 4, 1, 16);
}

void AudioClip::MakePart(size_t part, size_t parts) {
  const double rate = rate_;
  const double base = static_cast<double>(frequency) * pitchFactor_;
  const size_t count = count_;
  if (synth == AudioSynth::Music) {
    SynthMusic(samples_, count * part / parts, count * (part + 1) / parts, rate, base, noteStep,
               notes, bass, dropped_);
    return;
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
}

void AudioClip::Finish() {
  if (synth == AudioSynth::Music) {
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
  ShapeAndNormalize(samples_, rate_, attack, volume);
}

void AudioClip::SetSamples(std::vector<float> samples, int samplesPerSecond) {
  if (pending_.load(std::memory_order_acquire)) ClipSynthesis::Get().Cancel(*this);
  if (samplesPerSecond <= 0) {
    Log::Error("AudioClip \"" + AssetName() + "\": a sample rate of " +
               std::to_string(samplesPerSecond) + " per second; the clip is left empty");
    samples_.clear();
    count_ = 0;
    return;
  }
  for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
  samples_ = std::move(samples);
  count_ = samples_.size();
  rate_ = samplesPerSecond;
}

float AudioClip::Length() const {
  return static_cast<float>(static_cast<double>(count_) / static_cast<double>(rate_));
}

}  // namespace engine
