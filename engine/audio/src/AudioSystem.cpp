#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/AssetDatabase.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixSink.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

namespace {

// Seconds, in double precision so that positions summed over many frames stay exact enough.
double LengthOf(const AudioClip& clip) {
  return static_cast<double>(clip.SampleCount()) / static_cast<double>(clip.SampleRate());
}

}  // namespace

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world),
      backend_(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {
  sources_.reserve(64);
}

AudioSystem::~AudioSystem() {
  // Normally every source has left already (the world removes objects before its systems).
  for (AudioSource* s : sources_) {
    StopAll(*s);
    s->system_ = nullptr;
    s->slot_ = -1;
  }
}

AudioSystem& AudioSystem::Of(World& world) {
  if (auto* s = world.GetSystem<AudioSystem>()) return *s;
  return world.AddSystem(std::make_unique<AudioSystem>(world));
}

void AudioSystem::SetMuted(bool muted) {
  muted_ = muted;
  SyncAll();
}

void AudioSystem::SetMasterVolume(float volume) {
  master_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
  SyncAll();
}

void AudioSystem::SetBusVolume(AudioBus bus, float volume) {
  bus_[static_cast<int>(bus)] = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
  SyncAll();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentAudioBackend>();
  for (AudioSource* s : sources_) {
    if (s->main_.clip) backend_->Stop(s->main_.backend);
    for (AudioVoice& v : s->oneShots_) backend_->Stop(v.backend);
  }
  backend_ = std::move(backend);
  auto restart = [this](const AudioSource& s, AudioVoice& v, bool loop) {
    v.sentGain = GainOf(s, v);
    v.sentLoop = loop;
    v.backend = backend_->Start(*v.clip, static_cast<float>(v.position), v.sentGain, loop);
  };
  for (AudioSource* s : sources_) {
    if (s->main_.clip) restart(*s, s->main_, s->loop);
    for (AudioVoice& v : s->oneShots_) restart(*s, v, false);
  }
}

size_t AudioSystem::VoiceCount() const {
  size_t n = 0;
  for (const AudioSource* s : sources_) n += (s->main_.clip ? 1 : 0) + s->oneShots_.size();
  return n;
}

void AudioSystem::Add(AudioSource& s) {
  if (s.system_) return;
  s.system_ = this;
  s.slot_ = static_cast<int>(sources_.size());
  sources_.push_back(&s);
}

void AudioSystem::Remove(AudioSource& s) {
  if (s.system_ != this) return;
  StopAll(s);
  const auto slot = static_cast<size_t>(s.slot_);
  sources_[slot] = sources_.back();
  sources_[slot]->slot_ = static_cast<int>(slot);
  sources_.pop_back();
  s.system_ = nullptr;
  s.slot_ = -1;
}

void AudioSystem::Begin(AudioSource& s, AudioVoice& v, const AudioClip& clip, double position,
                        float scale, bool loop) {
  End(v);
  v.clip = &clip;
  v.position = position;
  v.scale = scale;
  v.sentGain = GainOf(s, v);
  v.sentLoop = loop;
  v.backend = backend_->Start(clip, static_cast<float>(position), v.sentGain, loop);
}

void AudioSystem::End(AudioVoice& v) {
  if (v.clip && v.backend != 0) backend_->Stop(v.backend);
  // Heard in the mix and not over: it fades out there instead of stopping dead.
  if (v.clip && v.mixGain > 0.f && !sinks_.empty() && tails_.size() < tails_.capacity() &&
      v.position * v.clip->SampleRate() < static_cast<double>(v.clip->SampleCount())) {
    tails_.push_back({v, v.sentLoop, static_cast<size_t>(kCutFade * AudioMixSink::kRate)});
  }
  v = AudioVoice{};
}

void AudioSystem::StopAll(AudioSource& s) {
  End(s.main_);
  for (AudioVoice& v : s.oneShots_) End(v);
  s.oneShots_.clear();
  s.startAt_ = 0.0;
}

void AudioSystem::OnFrameBegin() {
  if (!sinks_.empty()) Render();
  const double dt = world_.GetTime().deltaTime;
  if (dt <= 0.0) return;
  for (AudioSource* s : sources_) Advance(*s, dt);
}

// A clip that started in an earlier frame has sounded for the deltas of the frames begun since;
// it is over once that reaches its length. A looping clip wraps instead, as long as the source's
// loop flag is on when it gets there.
void AudioSystem::Advance(AudioSource& s, double seconds) {
  AudioVoice& m = s.main_;
  if (m.clip) {
    const double length = LengthOf(*m.clip);
    m.position += seconds;
    if (m.position >= length) {
      if (s.loop)
        m.position = std::fmod(m.position, length);
      else
        End(m);
    }
  }
  auto& shots = s.oneShots_;
  size_t kept = 0;
  for (size_t i = 0; i < shots.size(); ++i) {
    AudioVoice& v = shots[i];
    v.position += seconds;
    if (v.position >= LengthOf(*v.clip)) {
      End(v);
      continue;
    }
    if (kept != i) shots[kept] = v;
    ++kept;
  }
  shots.resize(kept);
}

void AudioSystem::OnFrameEnd() { SyncAll(); }

void AudioSystem::SyncAll() {
  for (AudioSource* s : sources_) {
    if (s->main_.clip) Sync(*s, s->main_, s->loop);
    for (AudioVoice& v : s->oneShots_) Sync(*s, v, false);
  }
}

// A backend cannot change a running voice's loop flag: the voice starts again where it is.
void AudioSystem::Sync(const AudioSource& s, AudioVoice& v, bool loop) {
  const float gain = GainOf(s, v);
  if (loop != v.sentLoop) {
    if (v.backend != 0) backend_->Stop(v.backend);
    v.backend = backend_->Start(*v.clip, static_cast<float>(v.position), gain, loop);
    v.sentLoop = loop;
    v.sentGain = gain;
    return;
  }
  if (gain != v.sentGain) {
    if (v.backend != 0) backend_->SetGain(v.backend, gain);
    v.sentGain = gain;
  }
}

void AudioSystem::AddMixSink(AudioMixSink& sink) {
  if (std::find(sinks_.begin(), sinks_.end(), &sink) != sinks_.end()) return;
  constexpr size_t kBlock = 4096;  // frames: a frame of 1/60 s is 735
  if (sinks_.empty()) {
    mix_.reserve(kBlock * AudioMixSink::kChannels);
    gains_.reserve(kBlock);
    pcm_.reserve(kBlock * AudioMixSink::kChannels);
    for (AudioSource* s : sources_) {
      s->main_.mixGain = -1.f;
      for (AudioVoice& v : s->oneShots_) v.mixGain = -1.f;
    }
    rendered_ = static_cast<uint64_t>(std::llround(world_.GetTime().time * AudioMixSink::kRate));
    tails_.reserve(64);
    // The mix will want the clips' samples: they are made on the workers from now on, so that
    // the first sound is not late. Clips loaded later start as they load.
    std::vector<AudioClip*> clips;
    world_.Assets().FindAll(clips);
    for (AudioClip* clip : clips) clip->StartSynthesis();
  }
  sinks_.push_back(&sink);
  // Silence for the time before it came.
  pcm_.assign(std::min<uint64_t>(rendered_, kBlock) * AudioMixSink::kChannels, 0);
  for (uint64_t done = 0; done < rendered_;) {
    const auto n = static_cast<size_t>(std::min<uint64_t>(rendered_ - done, kBlock));
    sink.Write(pcm_.data(), n);
    done += n;
  }
}

void AudioSystem::RemoveMixSink(AudioMixSink& sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end());
  if (sinks_.empty()) tails_.clear();
}

void AudioSystem::Noted(const AudioClip& clip, const AudioVoice& v) {
  for (AudioMixSink* sink : sinks_)
    sink->Started(world_.GetTime().time, clip.Original().AssetName(), v.sentGain);
}

// The block from the last one's end up to this frame's time. Voices stand where the last frame
// left them: a clip started during a frame is first heard in the next frame's block.
void AudioSystem::Render() {
  const auto target =
      static_cast<uint64_t>(std::llround(world_.GetTime().time * AudioMixSink::kRate));
  if (target <= rendered_) return;
  const auto frames = static_cast<size_t>(target - rendered_);
  const size_t count = frames * AudioMixSink::kChannels;
  // A longer frame than ever before grows the buffers once.
  mix_.assign(count, 0.f);
  gains_.resize(frames);
  pcm_.resize(count);
  for (AudioSource* s : sources_) {
    if (s->main_.clip) MixVoice(*s, s->main_, s->loop, frames);
    for (AudioVoice& v : s->oneShots_) MixVoice(*s, v, false, frames);
  }
  size_t kept = 0;
  for (Tail& t : tails_) {
    MixTail(t, frames);
    if (t.left > 0) tails_[kept++] = t;
  }
  tails_.resize(kept);
  limiter_.Process(mix_.data(), frames, AudioMixSink::kChannels, gains_.data());
  for (size_t i = 0; i < count; ++i) pcm_[i] = static_cast<int16_t>(std::lround(mix_[i] * 32767.f));
  for (AudioMixSink* sink : sinks_) sink->Write(pcm_.data(), frames);
  rendered_ = target;
}

// Linear interpolation between the clip's samples, so a clip of any rate plays at its pitch.
void AudioSystem::MixVoice(const AudioSource& s, AudioVoice& v, bool loop, size_t frames) {
  const std::vector<float>& x = v.clip->Samples();
  const size_t n = x.size();
  if (n == 0) return;
  const double step = static_cast<double>(v.clip->SampleRate()) / AudioMixSink::kRate;
  double p = v.position * v.clip->SampleRate();
  const float target = GainOf(s, v);
  const float from = v.mixGain < 0.f ? target : v.mixGain;
  const float slope = (target - from) / static_cast<float>(frames);
  const auto length = static_cast<double>(n);
  for (size_t i = 0; i < frames; ++i) {
    if (p >= length) {
      if (!loop) break;
      p = std::fmod(p, length);
    }
    const auto at = static_cast<size_t>(p);
    const auto frac = static_cast<float>(p - static_cast<double>(at));
    const float next = at + 1 < n ? x[at + 1] : (loop ? x[0] : 0.f);
    const float sample = x[at] + (next - x[at]) * frac;
    const float g = from + slope * static_cast<float>(i + 1);
    mix_[2 * i] += sample * g;
    mix_[2 * i + 1] += sample * g;
    p += step;
  }
  v.mixGain = target;
}

void AudioSystem::MixTail(Tail& t, size_t frames) {
  AudioVoice& v = t.voice;
  const std::vector<float>& x = v.clip->Samples();
  const size_t n = x.size();
  const double step = static_cast<double>(v.clip->SampleRate()) / AudioMixSink::kRate;
  double p = v.position * v.clip->SampleRate();
  const auto fade = static_cast<float>(kCutFade * AudioMixSink::kRate);
  const size_t count = std::min(frames, t.left);
  for (size_t i = 0; i < count; ++i) {
    if (p >= static_cast<double>(n)) {
      if (!t.loop) {
        t.left = 0;
        return;
      }
      p = std::fmod(p, static_cast<double>(n));
    }
    const auto at = static_cast<size_t>(p);
    const auto frac = static_cast<float>(p - static_cast<double>(at));
    const float next = at + 1 < n ? x[at + 1] : (t.loop ? x[0] : 0.f);
    const float g = v.mixGain * static_cast<float>(t.left - i - 1) / fade;
    const float sample = (x[at] + (next - x[at]) * frac) * g;
    mix_[2 * i] += sample;
    mix_[2 * i + 1] += sample;
    p += step;
  }
  t.left -= count;
  v.position = p / v.clip->SampleRate();
}

float AudioSystem::GainOf(const AudioSource& s, const AudioVoice& v) const {
  if (muted_) return 0.f;
  const float volume = std::isfinite(s.volume) ? std::clamp(s.volume, 0.f, 1.f) : 0.f;
  return master_ * BusVolume(s.bus) * volume * v.scale;
}

}  // namespace engine
