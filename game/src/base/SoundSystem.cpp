/*
 * Plays sounds by ID, each through an AudioPlayer child that is made at the first play and kept in
 * createdSounds. A repeated play goes through StopAudio, which fades the source out, gives its
 * volume back and starts it again. Update follows the sound preference: switching off stops what
 * is playing and notes the loops, and switching on plays those loops again.
 */
#include "game/base/SoundSystem.h"

#include <algorithm>

#include <engine/Ease.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/base/PlayerPrefKeys.h"

bool SoundSystem::SoundOn() const {
  // With nothing stored the sound counts as on.
  return GetWorld().GetPrefs().GetInt(PlayerPrefKeys::SoundStatus, 1) != 0;
}

void SoundSystem::Start() {
  // Records the starting state, so the first Update does not take it for a change.
  wasOn_ = SoundOn();
  for (const std::string& id : _playOnStart) PlayAudio(id);
}

// The preference is written by the settings; its changes are heard here within a frame.
void SoundSystem::Update() {
  const bool on = SoundOn();
  if (on == wasOn_) return;
  wasOn_ = on;
  if (!on) {
    silenced_.clear();
    for (const auto& ref : createdSounds) {
      AudioPlayer* p = ref.Get();
      if (!p || !p->audioSource || !p->audioSource->IsPlaying()) continue;
      // Only loops are noted; an effect cut short does not come back with the sound.
      if (p->sound.loop) silenced_.push_back(p->sound.ID);
      // Each StopAudio completes the fade begun before it, so of several playing sounds the last
      // fades and the others end at once.
      StopAudio(p->sound.ID, false);
    }
    return;
  }
  for (const std::string& id : silenced_) PlayAudio(id);
  silenced_.clear();
}

AudioPlayer* SoundSystem::Find(const std::string& id) const {
  for (const auto& ref : createdSounds)
    if (AudioPlayer* p = ref.Get(); p && p->sound.ID == id) return p;
  return nullptr;
}

void SoundSystem::SetAudio(std::string Id, bool play) {
  if (play)
    PlayAudio(std::move(Id));
  else
    StopAudio(std::move(Id), false);
}

void SoundSystem::PlayAudio(std::string Id) {
  if (!SoundOn()) return;
  // A sound that has a player is restarted through the fade instead of getting a second player.
  if (Find(Id)) {
    StopAudio(std::move(Id), true);
    return;
  }
  auto row =
      std::find_if(sounds.begin(), sounds.end(), [&Id](const Sound& s) { return s.ID == Id; });
  if (row == sounds.end()) return;
  SetAudioPlayer(*row);
  // SetAudioPlayer has just appended the new player, so the last entry is this sound's.
  if (AudioPlayer* p = createdSounds.back().Get(); p && p->audioSource) p->audioSource->Play();
}

void SoundSystem::SetAudioPlayer(const Sound& _sound) {
  engine::Object* o = GetWorld().CreateObject("AudioPlayer");
  o->SetParent(&GetObject(), true);
  AudioPlayer* player = o->AddComponent<AudioPlayer>();
  player->sound = _sound;
  // AudioPlayer makes the source in its Awake; without one the player is still listed but makes no
  // sound.
  if (engine::AudioSource* source = player->audioSource.Get()) {
    source->clip = _sound.clip;
    source->volume = _sound.volume;
    source->loop = _sound.loop;
    // A looping row is the music, which the player sets apart from the effects.
    source->bus = _sound.loop ? engine::AudioBus::Music : engine::AudioBus::Effects;
  }
  createdSounds.emplace_back(player);
}

void SoundSystem::StopAudio(std::string Id, bool playAgain) {
  AudioPlayer* player = Find(Id);
  if (!player || !player->audioSource) return;
  engine::TweenManager& tweens = GetWorld().Tweens();
  // Another sound still fading out ends at once: volume back, stopped, restarted if it was a
  // restart.
  tweens.Complete(kFadeTag);
  // The callbacks run after this call returns, when the source may be gone, so they hold a Ref and
  // test it.
  engine::Ref<engine::AudioSource> source = player->audioSource;
  // Read after Complete, which may just have given this same source its volume back. Read earlier,
  // a half-faded 0.3 could be kept as the sound's own volume.
  const float startVolume = source->volume;
  // The fade is speed-based, so kFadeSpeed is volume per second and a sound at 0.5 is gone in half
  // the time of one at 1.
  tweens
      .Float([source] { return source ? source->volume : 0.f; },
             [source](float v) {
               if (engine::AudioSource* s = source.Get()) s->volume = v;
             },
             0.f, kFadeSpeed)
      .SetSpeedBased()
      .SetEase(engine::Ease::Linear)
      .SetTarget(&player->GetObject())
      .SetId(kFadeTag)
      .OnComplete([source, startVolume, playAgain] {
        engine::AudioSource* s = source.Get();
        if (!s) return;
        // The fade ended at 0, and the next play would be silent without this.
        s->volume = startVolume;
        s->Stop();
        if (playAgain) s->Play();
      });
}
