#pragma once
#include <string>

#include "engine/audio/AudioSource.h"

namespace engine {

class World;

// The player's sound settings, kept in the world's preferences and applied to its AudioSystem:
// the sound switch, the master volume and the music's and the effects' volumes (0..1). Settings
// panels and the window's keys share it.
class SoundSettings {
 public:
  static constexpr const char* kSoundKey = "SoundStatus";    // int, 1 on, 0 off
  static constexpr const char* kVolumeKey = "MasterVolume";  // float, 0..1
  // Older saves kept the switch as a mute (int, 0 or 1); read once when the switch is absent.
  static constexpr const char* kMutedKey = "Muted";
  static constexpr float kVolumeStep = 0.1f;
  // The music's and the effects' own volumes (float, 0..1, in steps of kVolumeStep).
  static constexpr const char* kMusicVolumeKey = "MusicVolume";
  static constexpr const char* kEffectsVolumeKey = "EffectsVolume";

  // Applies what the preferences hold (full volume, sound on, when they hold nothing).
  static void Apply(World& world);
  [[nodiscard]] static bool IsSoundOn(World& world);
  static void SetSoundOn(World& world, bool on);
  static void ToggleMute(World& world);
  // Changes the master volume by `delta`, clamped to 0..1, and keeps it.
  static void ChangeVolume(World& world, float delta);
  // The same for the music's or the effects' volume.
  static void ChangeBusVolume(World& world, AudioBus bus, float delta);
  // "Sound on" / "Sound off", and "Volume 70 %": what a notice of the change says.
  [[nodiscard]] static std::string SoundText(World& world);
  [[nodiscard]] static std::string VolumeText(World& world);
  // "Music 70 %" / "Effects 70 %".
  [[nodiscard]] static std::string BusText(World& world, AudioBus bus);
};

}  // namespace engine
