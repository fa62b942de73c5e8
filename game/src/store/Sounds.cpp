#include "game/store/Sounds.h"

#include <engine/Log.h>
#include <engine/Object.h>

void Sounds::Awake() {
  audioSource = GetObject().GetComponent<engine::AudioSource>();
  if (!audioSource)
    engine::Log::Error("Sounds on \"" + GetObject().Path() +
                       "\" has no AudioSource on its object: the store plays no sounds");
}

void Sounds::PlayPickup() {
  if (engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(pickUpSound);
}

// Bound to scene events. Anything sounding on the source, a one-shot included, skips it.
void Sounds::PlayUnlockSound() {
  engine::AudioSource* source = audioSource.Get();
  if (source && !source->IsPlaying()) source->PlayOneShot(unlockSound);
}

// Spending is silent. The unlock zones still call this at each step, so a spending sound would
// have one place to go.
void Sounds::PlaySpendMoney() {}

// The engine stops the source at once but lets its voices fade out in the mix over kCutFade: the
// board is free for the chime in the same frame, and the stop does not click.
void Sounds::StopSound() {
  engine::AudioSource* source = audioSource.Get();
  if (!source) return;
  source->loop = false;
  source->Stop();
}
