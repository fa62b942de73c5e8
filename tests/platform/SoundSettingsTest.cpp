// Volume and mute kept in the preferences and applied to the audio system.
#include <gtest/gtest.h>

#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/audio/AudioSystem.h>
#include <engine/platform/SoundSettings.h>

namespace {

using engine::AudioSystem;
using engine::SoundSettings;

TEST(SoundSettingsTest, ChangesAreKeptAndAppliedAgain) {
  engine::World world;  // no data folder: preferences in memory
  SoundSettings::Apply(world);
  AudioSystem& audio = AudioSystem::Of(world);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 1.f) << "full volume when nothing is kept";
  EXPECT_FALSE(audio.IsMuted());

  SoundSettings::ChangeVolume(world, +SoundSettings::kVolumeStep);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 1.f) << "clamped";
  for (int i = 0; i < 3; ++i) SoundSettings::ChangeVolume(world, -SoundSettings::kVolumeStep);
  EXPECT_NEAR(audio.MasterVolume(), 0.7f, 1e-6f);
  for (int i = 0; i < 12; ++i) SoundSettings::ChangeVolume(world, -SoundSettings::kVolumeStep);
  EXPECT_EQ(audio.MasterVolume(), 0.f) << "exactly silent, never below";
  SoundSettings::ChangeVolume(world, +SoundSettings::kVolumeStep);
  SoundSettings::ToggleMute(world);
  EXPECT_TRUE(audio.IsMuted());

  // What was kept comes back on a fresh audio state.
  audio.SetMasterVolume(1.f);
  audio.SetMuted(false);
  SoundSettings::Apply(world);
  EXPECT_NEAR(audio.MasterVolume(), 0.1f, 1e-6f);
  EXPECT_TRUE(audio.IsMuted());
  SoundSettings::ToggleMute(world);
  EXPECT_EQ(world.GetPrefs().GetInt(SoundSettings::kMutedKey, -1), 0);
}

}  // namespace
