#pragma once
#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "engine/audio/AudioVoice.h"

namespace engine {

class AudioClip;
class AudioSystem;

// Which of the player's volumes a source answers to, besides the master volume.
enum class AudioBus { Effects, Music };

// A sound emitter on a scene object, played by its world's AudioSystem in game time.
//
// Play runs `clip` from the start (from the start again if it was playing); PlayOneShot sounds
// another clip once on top of whatever plays; Stop cuts everything, one-shots included. A clip
// advances by each frame's delta time from the frame after it started, so it sounds for its
// length in game seconds whichever backend is heard. IsPlaying is true while the clip or any
// one-shot still sounds: a source busy with a one-shot counts as playing.
//
// Only an enabled source on an active object plays: disabling it stops everything, enabling it
// plays `clip` again when playOnAwake. Volume changes reach the backend at the end of the frame.
class AudioSource : public Component {
 public:
  // One-shots at a time on one source; a further one cuts the oldest.
  static constexpr size_t kMaxOneShots = 16;

  // A data asset: owned by the world's asset database, which outlives the scenes' objects.
  AudioClip* clip = nullptr;
  float volume = 1.f;       // 0..1; heard clamped to that range
  bool loop = false;        // read when the clip reaches its end
  bool playOnAwake = true;  // play `clip` whenever the source becomes enabled
  AudioBus bus = AudioBus::Effects;

  void Play();
  // `volumeScale` (0..1) multiplies the source's volume for this one-shot only.
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.f);
  void Stop();
  [[nodiscard]] bool IsPlaying() const;
  // Seconds into `clip` while it plays; otherwise where the next Play starts (0 after Stop or
  // when the clip ended). Setting it while playing jumps there.
  [[nodiscard]] float Time() const;
  void SetTime(float seconds);
  [[nodiscard]] size_t OneShotCount() const { return oneShots_.size(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;
  // The world's audio system (owned by the world).
  AudioSystem* system_ = nullptr;  // set while enabled
  int slot_ = -1;                  // in the system's list
  AudioVoice main_;
  double startAt_ = 0.0;              // seconds: where the next Play starts
  std::vector<AudioVoice> oneShots_;  // oldest first; the capacity is kept for the next ones
};

}  // namespace engine
