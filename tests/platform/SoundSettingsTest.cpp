// Volume and mute kept in the preferences and applied to the audio system.
#include <gtest/gtest.h>

#include <vector>

#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/AssetDatabase.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/AudioSource.h>
#include <engine/audio/AudioSystem.h>
#include <engine/audio/SilentAudioBackend.h>
#include <engine/audio/SoundSettings.h>

namespace {

using engine::AudioSystem;
using engine::SoundSettings;

// Changes volume and mute through SoundSettings and checks both what the AudioSystem ends up with
// and what stays in the world's preferences. Apply carries kept values from the preferences to the
// audio system, while ChangeVolume and ToggleMute update both. Values written straight into the
// preferences therefore count only after an Apply. Each test or case makes its own World, so
// nothing kept by one reaches the next.
TEST(SoundSettingsTest, ChangesAreKeptAndAppliedAgain) {
  engine::World world;  // no data folder: preferences in memory
  SoundSettings::Apply(world);
  AudioSystem& audio = AudioSystem::Of(world);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 1.f) << "full volume when nothing is kept";
  EXPECT_FALSE(audio.IsMuted());

  SoundSettings::ChangeVolume(world, +SoundSettings::kVolumeStep);
  EXPECT_FLOAT_EQ(audio.MasterVolume(), 1.f) << "clamped";
  // Three steps of 0.1 down from 1.0 give 0.7, within float rounding.
  for (int i = 0; i < 3; ++i) SoundSettings::ChangeVolume(world, -SoundSettings::kVolumeStep);
  EXPECT_NEAR(audio.MasterVolume(), 0.7f, 1e-6f);
  // Twelve more steps would reach -0.5, so the volume has to stop at 0. The exact comparison
  // catches a tiny remainder that would not be true silence.
  for (int i = 0; i < 12; ++i) SoundSettings::ChangeVolume(world, -SoundSettings::kVolumeStep);
  EXPECT_EQ(audio.MasterVolume(), 0.f) << "exactly silent, never below";
  // Counts up from the clamped 0 to 0.1. Had the overshoot been remembered, one step up would
  // still be below zero.
  SoundSettings::ChangeVolume(world, +SoundSettings::kVolumeStep);
  SoundSettings::ToggleMute(world);
  EXPECT_TRUE(audio.IsMuted());

  // What was kept comes back on a fresh audio state.
  audio.SetMasterVolume(1.f);
  // Set directly on the audio system, these values bypass the preferences, so the next Apply has
  // something to put back.
  audio.SetMuted(false);
  SoundSettings::Apply(world);
  EXPECT_NEAR(audio.MasterVolume(), 0.1f, 1e-6f);
  EXPECT_TRUE(audio.IsMuted());
  SoundSettings::ToggleMute(world);
  // The sound key holds 1 for on, the reverse of a mute flag. The default of -1 shows that the
  // value was really written.
  EXPECT_EQ(world.GetPrefs().GetInt(SoundSettings::kSoundKey, -1), 1);
}

// Kept music and effects volumes come back at start, and each scales only the sources on its bus.
TEST(SoundSettingsTest, MusicAndEffectsVolumesScaleTheirOwnSources) {
  engine::World world;
  world.GetPrefs().SetFloat(SoundSettings::kMusicVolumeKey, 0.f);
  world.GetPrefs().SetFloat(SoundSettings::kEffectsVolumeKey, 0.4f);
  SoundSettings::Apply(world);
  AudioSystem& audio = AudioSystem::Of(world);
  auto& clip = world.Assets().Add<engine::AudioClip>("Tone");
  // 8000 samples at 8000 per second last one second, so the source is still playing after the 0.1
  // s step.
  clip.SetSamples(std::vector<float>(8000, 0.1f), 8000);
  struct Case {
    engine::AudioBus bus;
    float heard;
  };
  // A voice's gain is its source's volume times its bus volume, with the master at 1: 0.5 × 0.4 =
  // 0.2 for effects, and 0 for music.
  const Case cases[] = {{engine::AudioBus::Music, 0.f}, {engine::AudioBus::Effects, 0.4f * 0.5f}};
  for (const Case& c : cases) {
    auto* source = world.CreateObject("Source")->AddComponent<engine::AudioSource>();
    // Leaves the explicit Play below as the only start.
    source->playOnAwake = false;
    source->bus = c.bus;
    source->volume = 0.5f;
    source->clip = &clip;
    source->Play();
    world.Step(0.1f);
    // The cast relies on this world using the silent backend, which records its voices; the newest
    // is last.
    const auto& voices = static_cast<engine::SilentAudioBackend&>(audio.Backend()).Voices();
    ASSERT_FALSE(voices.empty());
    EXPECT_NEAR(voices.back().gain, c.heard, 1e-6f);
    source->Stop();
  }
}

}  // namespace

namespace {

// The sound switch: "SoundStatus" decides; an older "Muted" is read only when it is absent.
TEST(SoundSettingsTest, TheSwitchComesFromSoundStatusOrOnceFromTheOldMute) {
  struct Case {
    const char* name;
    int soundStatus;  // -1: absent
    int muted;        // -1: absent
    bool expectOn;
  };
  const Case cases[] = {
      {"nothing kept", -1, -1, true}, {"old mute on", -1, 1, false},
      {"old mute off", -1, 0, true},  {"switch off wins", 0, 0, false},
      {"switch on wins", 1, 1, true},
  };
  for (const Case& c : cases) {
    engine::World world;
    // A negative number leaves the key unwritten, so the case really tests an absent key and not a
    // stored -1.
    if (c.soundStatus >= 0) world.GetPrefs().SetInt(SoundSettings::kSoundKey, c.soundStatus);
    if (c.muted >= 0) world.GetPrefs().SetInt(SoundSettings::kMutedKey, c.muted);
    SoundSettings::Apply(world);
    EXPECT_EQ(SoundSettings::IsSoundOn(world), c.expectOn) << c.name;
    EXPECT_EQ(SoundSettings::SoundText(world), c.expectOn ? "Sound on" : "Sound off") << c.name;
    if (c.muted >= 0) {
      // Carried over: a later change of the old key no longer counts.
      world.GetPrefs().SetInt(SoundSettings::kMutedKey, c.expectOn ? 1 : 0);
      // The old key now says the opposite of the expected state, for example muted although sound
      // is on. Reading it again would flip the result.
      SoundSettings::Apply(world);
      EXPECT_EQ(SoundSettings::IsSoundOn(world), c.expectOn) << c.name;
    }
  }
}

TEST(SoundSettingsTest, VolumeTextIsWholePercent) {
  engine::World world;
  SoundSettings::Apply(world);
  EXPECT_EQ(SoundSettings::VolumeText(world), "Volume 100 %");
  // Repeated float steps may land a hair below 0.7, and the text must still read 70, not 69.
  for (int i = 0; i < 3; ++i) SoundSettings::ChangeVolume(world, -SoundSettings::kVolumeStep);
  EXPECT_EQ(SoundSettings::VolumeText(world), "Volume 70 %");
}

}  // namespace
