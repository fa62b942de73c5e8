#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>
#include <engine/audio/AudioSource.h>

#include "game/base/Sound.h"

// The player object the sound service makes for one identifier: the row it plays and the audio
// source it adds to its own object when it comes up.
class AudioPlayer : public engine::Component {
 public:
  Sound sound;
  engine::Ref<engine::AudioSource> audioSource;  // on this player's object

  void Awake() override;
};
