/*
 * Carries the master volume and mute flag between the world's preferences and its audio system.
 * Apply loads them; the other two change the audio system first, then store what it reports back.
 */
#include "engine/platform/SoundSettings.h"

#include <algorithm>
#include <cmath>

#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/audio/AudioSystem.h>

namespace engine {

void SoundSettings::Apply(World& world) {
  AudioSystem& audio = AudioSystem::Of(world);
  // Without stored preferences the sound is at full volume and not muted.
  audio.SetMasterVolume(world.GetPrefs().GetFloat(kVolumeKey, 1.f));
  audio.SetMuted(world.GetPrefs().GetInt(kMutedKey, 0) != 0);
}

void SoundSettings::ToggleMute(World& world) {
  AudioSystem& audio = AudioSystem::Of(world);
  audio.SetMuted(!audio.IsMuted());
  world.GetPrefs().SetInt(kMutedKey, audio.IsMuted() ? 1 : 0);
}

void SoundSettings::ChangeVolume(World& world, float delta) {
  AudioSystem& audio = AudioSystem::Of(world);
  // Rounded to the step, so that ten presses down from full are exactly silence.
  const float v = std::round((audio.MasterVolume() + delta) / kVolumeStep) * kVolumeStep;
  // Clamped after rounding, so a press beyond either end stays at 0 or 1.
  audio.SetMasterVolume(std::clamp(v, 0.f, 1.f));
  world.GetPrefs().SetFloat(kVolumeKey, audio.MasterVolume());
}

}  // namespace engine
