/*
 * Gives its object an audio source that stays silent until something plays it.
 */
#include "game/base/AudioPlayer.h"

#include <engine/Object.h>

void AudioPlayer::Awake() {
  audioSource = GetObject().AddComponent<engine::AudioSource>();
  audioSource->playOnAwake = false;
}
