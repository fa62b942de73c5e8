#pragma once
#include <engine/Ref.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/AudioSource.h>

#include "game/base/Singleton.h"

// The store's sound board: three clips and the one audio source on its own object, shared by
// the inventories (pick-ups) and the unlock zones (spending, stopping).
class Sounds : public Singleton<Sounds> {
 public:
  engine::AudioClip* pickUpSound = nullptr;
  engine::AudioClip* unlockSound = nullptr;
  engine::AudioClip* spendSound = nullptr;  // no operation plays it
  engine::Ref<engine::AudioSource> audioSource;

  void Awake() override;

  // The pick-up clip once, on top of whatever the source plays: never skipped.
  void PlayPickup();
  // The unlock clip once, unless the source is playing anything (one-shots count).
  void PlayUnlockSound();
  // Called at each spending step of an unlock zone; plays nothing.
  void PlaySpendMoney();
  // Turns looping off and stops whatever the source plays, one-shots included. The mix fades what
  // was sounding out over 10 ms (AudioSystem::kCutFade) rather than cutting it, so nothing clicks;
  // the source counts as silent from this call on, so an unlock chime right after it plays.
  void StopSound();
};
