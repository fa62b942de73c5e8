/*
 * Carries the player's sound choices between the prefs and the world's AudioSystem. Apply loads
 * the saved values into the audio system; the setters change the audio system first and then save.
 * The texts and IsSoundOn read the audio system, so they reflect saved values only after Apply.
 */
#include "engine/audio/SoundSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/audio/AudioSystem.h>

namespace engine {

// An old mute of 1 becomes a sound switch of 0; once the new key exists, the old one is ignored.
void SoundSettings::Apply(World& world) {
  Prefs& prefs = world.GetPrefs();
  // The switch used to be kept as a mute: carried over once, then the switch is what counts.
  if (!prefs.HasKey(kSoundKey) && prefs.HasKey(kMutedKey))
    prefs.SetInt(kSoundKey, prefs.GetInt(kMutedKey, 0) != 0 ? 0 : 1);
  AudioSystem& audio = AudioSystem::Of(world);
  // A volume never saved counts as full, and a missing switch as on.
  audio.SetMasterVolume(prefs.GetFloat(kVolumeKey, 1.f));
  audio.SetMuted(prefs.GetInt(kSoundKey, 1) == 0);
  audio.SetBusVolume(AudioBus::Music, prefs.GetFloat(kMusicVolumeKey, 1.f));
  audio.SetBusVolume(AudioBus::Effects, prefs.GetFloat(kEffectsVolumeKey, 1.f));
}

bool SoundSettings::IsSoundOn(World& world) { return !AudioSystem::Of(world).IsMuted(); }

void SoundSettings::SetSoundOn(World& world, bool on) {
  AudioSystem::Of(world).SetMuted(!on);
  world.GetPrefs().SetInt(kSoundKey, on ? 1 : 0);
}

void SoundSettings::ToggleMute(World& world) { SetSoundOn(world, !IsSoundOn(world)); }

void SoundSettings::ChangeVolume(World& world, float delta) {
  AudioSystem& audio = AudioSystem::Of(world);
  // Rounded to the step, so that ten presses down from full are exactly silence.
  const float v = std::round((audio.MasterVolume() + delta) / kVolumeStep) * kVolumeStep;
  // Clamped after rounding, so a press past either end stays at 0 or 1.
  audio.SetMasterVolume(std::clamp(v, 0.f, 1.f));
  world.GetPrefs().SetFloat(kVolumeKey, audio.MasterVolume());
}

void SoundSettings::ChangeBusVolume(World& world, AudioBus bus, float delta) {
  AudioSystem& audio = AudioSystem::Of(world);
  // With a step of 0.1, 0.72 raised by 0.1 gives 8.2 steps, rounded to 8, hence 0.8.
  const float v = std::round((audio.BusVolume(bus) + delta) / kVolumeStep) * kVolumeStep;
  audio.SetBusVolume(bus, std::clamp(v, 0.f, 1.f));
  // Any bus other than Music is saved under the effects key.
  world.GetPrefs().SetFloat(bus == AudioBus::Music ? kMusicVolumeKey : kEffectsVolumeKey,
                            audio.BusVolume(bus));
}

std::string SoundSettings::SoundText(World& world) {
  return IsSoundOn(world) ? "Sound on" : "Sound off";
}

std::string SoundSettings::BusText(World& world, AudioBus bus) {
  // Rounded, not truncated, so a product just under 70 still shows 70.
  const int percent = static_cast<int>(std::lround(AudioSystem::Of(world).BusVolume(bus) * 100.f));
  return std::string(bus == AudioBus::Music ? "Music " : "Effects ") + std::to_string(percent) +
         " %";
}

std::string SoundSettings::VolumeText(World& world) {
  const int percent = static_cast<int>(std::lround(AudioSystem::Of(world).MasterVolume() * 100.f));
  return "Volume " + std::to_string(percent) + " %";
}

}  // namespace engine
