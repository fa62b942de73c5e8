#pragma once
#include <string>
#include <vector>

#include <engine/Ref.h>

#include "game/base/AudioPlayer.h"
#include "game/base/Singleton.h"
#include "game/base/Sound.h"

// Plays sounds by identifier from its table, one player object per identifier made on its first
// play and kept. Playing an identifier that already has a player restarts it, and stopping one
// fades it out quickly first: a fade runs from the player's volume to 0 at kFadeSpeed volume units
// a second, then the volume is set back, the source stops and, for a restart, plays again from the
// beginning. All fades share the tag "VolumeDown", and a new one first completes those still
// running, so no two fades overlap.
//
// The "SoundStatus" preference (1 on, 0 off; on when unset) switches the service: while it is off
// nothing starts, and switching it off fades out every player; switching it back on plays again
// the looping sounds that were playing (the music). A looping row plays on the music volume, the
// others on the effects volume.
class SoundSystem : public Singleton<SoundSystem> {
 public:
  static constexpr const char* kFadeTag = "VolumeDown";
  static constexpr float kFadeSpeed = 10.f;  // volume units per second

  std::vector<Sound> sounds;  // the table, searched in order
  std::vector<engine::Ref<AudioPlayer>>
      createdSounds;                      // in creation order, children of this object
  std::vector<std::string> _playOnStart;  // identifiers played at the first frame

  void Start() override;
  void Update() override;

  // Serves scene events: plays with `play`, otherwise stops without playing again.
  void SetAudio(std::string Id, bool play);
  void PlayAudio(std::string Id);
  void StopAudio(std::string Id, bool playAgain);
  void SetAudioPlayer(const Sound& _sound);

  // What the "SoundStatus" preference says now.
  [[nodiscard]] bool SoundOn() const;

 private:
  [[nodiscard]] AudioPlayer* Find(const std::string& id) const;
  bool wasOn_ = true;
  std::vector<std::string> silenced_;  // looping identifiers stopped when the sound went off
};
