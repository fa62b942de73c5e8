#include "game/base/pooling/PooledSound.h"

#include <engine/audio/AudioSource.h>

#include "game/base/pooling/PoolingSystem.h"

void PlayPooledSound(engine::World& world, engine::AudioClip* clip) {
  PoolingSystem* pool = PoolingSystem::Instance(world);
  if (!clip || !pool) return;
  // The pool hands out a player that is not sounding; a new one only when all are busy, so once
  // the store has warmed up no event allocates.
  if (engine::AudioSource* source = pool->GetAudioSource()) source->PlayOneShot(clip);
}
