#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/WorldSystem.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioLimiter.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioVoice.h"

namespace engine {

class AudioClip;
class AudioMixSink;
class AudioSource;
class World;

// Plays the world's audio sources. What sounds, and for how long, is decided here in game
// seconds: at the start of every frame each voice advances by the frame's delta time, ending
// (or wrapping, for a looping clip) at the clip's length. The backend is told when voices start
// and stop, and at the end of each frame of changed gains and loop flags; with the silent
// backend of headless runs, nothing is heard but time is kept all the same.
//
// The heard gain of a voice is master volume × its source's bus volume (effects or music) × the
// source's volume × a one-shot's scale, and 0 while muted; muted sources still play and keep time.
//
// With a mix sink attached (a recording, the sound device of a window), the system also mixes
// every voice itself at frame begin, in game time and whatever the backend: the block of a frame
// covers the game seconds up to the frame's time, at AudioMixSink::kRate (each source mono on
// both channels, gains ramped across the block so that changes do not click), through a limiter
// that holds every sample at or under kMixCeiling. A voice cut off mid-sound (stopped, restarted,
// its source disabled) is not cut in the mix: it fades out over kCutFade seconds, so nothing
// clicks. What is started through Play and PlayOneShot
// is noted to the sinks with its time, clip and gain.
//
// Every world needs at most one: Of() finds it or adds it. Add it at start-up; adding a system
// from inside another system's hook is not safe.
class AudioSystem final : public WorldSystem {
 public:
  // `backend` null: a SilentAudioBackend.
  explicit AudioSystem(World& world, std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  static AudioSystem& Of(World& world);

  void OnFrameBegin() override;
  void OnFrameEnd() override;

  [[nodiscard]] bool IsMuted() const { return muted_; }
  void SetMuted(bool muted);
  [[nodiscard]] float MasterVolume() const { return master_; }
  void SetMasterVolume(float volume);  // clamped to 0..1
  [[nodiscard]] float BusVolume(AudioBus bus) const { return bus_[static_cast<int>(bus)]; }
  void SetBusVolume(AudioBus bus, float volume);  // clamped to 0..1

  [[nodiscard]] AudioBackend& Backend() const { return *backend_; }
  // Moves every sounding voice to `backend` (null: silent) at its current position.
  void SetBackend(std::unique_ptr<AudioBackend> backend);

  // The mix's ceiling, -1 dBFS: 29,204 in 16-bit samples.
  static constexpr float kMixCeiling = 29204.f / 32767.f;
  static constexpr double kCutFade = 0.01;  // seconds
  // Mixes into `sink` from now on, beside any other. Every sink hears the same mix, from game
  // second 0: one attached later first gets silence up to now. The first sink starts the
  // samples of the world's clips. Not owned; a sink must outlive the system or be removed first.
  void AddMixSink(AudioMixSink& sink);
  void RemoveMixSink(AudioMixSink& sink);
  [[nodiscard]] size_t MixSinkCount() const { return sinks_.size(); }

  [[nodiscard]] size_t SourceCount() const { return sources_.size(); }
  // Clips sounding now, one-shots included.
  [[nodiscard]] size_t VoiceCount() const;

 private:
  friend class AudioSource;
  void Add(AudioSource& s);
  void Remove(AudioSource& s);
  void Begin(AudioSource& s, AudioVoice& v, const AudioClip& clip, double position, float scale,
             bool loop);
  void End(AudioVoice& v);
  void StopAll(AudioSource& s);
  void Advance(AudioSource& s, double seconds);
  void Sync(const AudioSource& s, AudioVoice& v, bool loop);
  void SyncAll();
  [[nodiscard]] float GainOf(const AudioSource& s, const AudioVoice& v) const;
  void Noted(const AudioClip& clip, const AudioVoice& v);
  void Render();
  void MixVoice(const AudioSource& s, AudioVoice& v, bool loop, size_t frames);
  // A voice cut off, still fading out in the mix.
  struct Tail {
    AudioVoice voice;
    bool loop = false;
    size_t left = 0;  // frames of the fade still to come
  };
  void MixTail(Tail& t, size_t frames);

  World& world_;  // the world that owns this system
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;  // the enabled sources
  float master_ = 1.f;
  float bus_[2] = {1.f, 1.f};  // by AudioBus
  bool muted_ = false;

  std::vector<AudioMixSink*> sinks_;
  std::vector<Tail> tails_;   // the capacity is kept; a cut beyond it is heard as a cut
  uint64_t rendered_ = 0;     // frames of the mix made so far
  std::vector<float> mix_;    // one block, interleaved stereo; the capacity is kept
  std::vector<float> gains_;  // the limiter's scratch
  std::vector<int16_t> pcm_;
  AudioLimiter limiter_{kMixCeiling};
};

}  // namespace engine
