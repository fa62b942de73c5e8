#pragma once

namespace engine {

class World;

// The player's sound settings, kept in the world's preferences and applied to its AudioSystem:
// the master volume (0..1) and the mute.
class SoundSettings {
 public:
  static constexpr const char* kVolumeKey = "MasterVolume";  // float, 0..1
  static constexpr const char* kMutedKey = "Muted";          // int, 0 or 1
  static constexpr float kVolumeStep = 0.1f;

  // Applies what the preferences hold (full volume, not muted, when they hold nothing).
  static void Apply(World& world);
  static void ToggleMute(World& world);
  // Changes the master volume by `delta`, clamped to 0..1, and keeps it.
  static void ChangeVolume(World& world, float delta);
};

}  // namespace engine
