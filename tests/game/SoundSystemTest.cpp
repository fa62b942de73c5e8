// The sound service: one player per identifier, the quick fade on restart and stop, fades that
// complete each other, and the "SoundStatus" switch.
#include "game/base/SoundSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/audio/AudioClip.h>

#include "game/GameSetup.h"
#include "game/base/PlayerPrefKeys.h"

namespace {

using engine::AudioClip;

// One frame at 60 a second, so 60 frames are a second and 6 are 0.1 s.
constexpr float kDt = 1.f / 60.f;

class SoundSystemTest : public ::testing::Test {
 protected:
  SoundSystemTest() {
    SetUpGameWorld(world);
    music = &Clip("Tune", 4.f);
    click = &Clip("Click", 2.f);
    engine::Object* o = world.CreateObject("SoundSystem");
    system = o->AddComponent<SoundSystem>();
    system->sounds = {{"Music", music, 0.8f, true}, {"Click", click, 1.f, false}};
  }
  AudioClip& Clip(const std::string& name, float seconds) {
    auto& clip = world.Assets().Add<AudioClip>(name);
    // A constant level of 0.1 at 8000 samples a second: 4 s make 32000 samples.
    clip.SetSamples(std::vector<float>(static_cast<size_t>(seconds * 8000.f), 0.1f), 8000);
    return clip;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  // Players are listed in the order they were first played, so index 0 is Click in one test and
  // Music in others. at() throws if the player was never made.
  engine::AudioSource& Source(size_t i) { return *system->createdSounds.at(i)->audioSource; }

  engine::World world;
  AudioClip* music = nullptr;
  AudioClip* click = nullptr;
  SoundSystem* system = nullptr;
};

TEST_F(SoundSystemTest, PlayingAgainFadesOutQuicklyThenStartsOverOnTheSamePlayer) {
  system->PlayAudio("Music");
  Frames(60);
  ASSERT_EQ(system->createdSounds.size(), 1u);
  engine::AudioSource& s = Source(0);
  EXPECT_EQ(s.GetObject().Name(), "AudioPlayer");
  EXPECT_EQ(s.GetObject().Parent(), &system->GetObject());
  EXPECT_NEAR(s.Time(), 1.f, 0.02f);

  system->PlayAudio("Music");
  EXPECT_EQ(system->createdSounds.size(), 1u) << "the player is reused";
  Frames(3);  // 0.05 s of a fade of 0.8 at 10 a second
  EXPECT_NEAR(s.volume, 0.3f, 0.02f);
  EXPECT_TRUE(s.IsPlaying());
  // The fade from 0.8 takes 0.08 s, about 5 frames. These 4 make 7 in all, so the clip has started
  // over only a frame or two before the checks.
  Frames(4);
  EXPECT_FLOAT_EQ(s.volume, 0.8f) << "the volume comes back";
  EXPECT_TRUE(s.IsPlaying());
  EXPECT_LT(s.Time(), 0.05f) << "from the beginning";
  EXPECT_TRUE(s.loop) << "a looping row keeps looping";
  // 5 s, longer than the 4 s clip, so only a loop can still be playing.
  Frames(300);
  EXPECT_TRUE(s.IsPlaying());
}

TEST_F(SoundSystemTest, StopFadesOutAndUnknownIdentifiersDoNothing) {
  system->StopAudio("Music", false);  // never played
  system->PlayAudio("Nothing");
  system->SetAudio("Nothing", false);
  EXPECT_TRUE(system->createdSounds.empty());

  system->SetAudio("Click", true);
  Frames(10);
  system->SetAudio("Click", false);
  engine::AudioSource& s = Source(0);
  // From 1.0 the fade takes 0.1 s, 6 frames: 2 are inside it, 8 are past it.
  Frames(2);
  EXPECT_TRUE(s.IsPlaying()) << "still fading";
  EXPECT_LT(s.volume, 1.f);
  Frames(6);
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_FLOAT_EQ(s.volume, 1.f);
}

TEST_F(SoundSystemTest, ANewFadeCompletesTheOneStillRunning) {
  struct Case {
    bool restart;  // what the first fade was
    bool playingAfter;
  };
  // Both rows share one service; StopAudio's flag chooses whether the clip starts over after the
  // fade.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.restart ? "a restart" : "a stop");
    system->PlayAudio("Music");
    system->PlayAudio("Click");
    Frames(30);
    engine::AudioSource& m = Source(0);
    system->StopAudio("Music", c.restart);
    Frames(1);
    ASSERT_LT(m.volume, 0.8f);
    system->StopAudio("Click", false);  // completes the music's fade at once
    EXPECT_FLOAT_EQ(m.volume, 0.8f);
    EXPECT_EQ(m.IsPlaying(), c.playingAfter);
    if (c.restart) {
      EXPECT_EQ(m.Time(), 0.f);
    }
    // Lets Click's fade end, then fades the music out, so the next row starts with both silent.
    Frames(10);
    system->StopAudio("Music", false);
    Frames(10);
  }
}

TEST_F(SoundSystemTest, SoundStatusSwitchesTheServiceAndBringsTheMusicBack) {
  struct Case {
    const char* what;
    int status;  // -1: unset
    bool heard;
  };
  for (const Case c : {Case{"unset", -1, true}, Case{"on", 1, true}, Case{"off", 0, false}}) {
    SCOPED_TRACE(c.what);
    // A world per row, with the status set before the first play. The clip is borrowed from the
    // fixture's world, which outlives this one.
    engine::World w;
    SetUpGameWorld(w);
    if (c.status >= 0) w.GetPrefs().SetInt(PlayerPrefKeys::SoundStatus, c.status);
    auto* s = w.CreateObject("SoundSystem")->AddComponent<SoundSystem>();
    s->sounds = {{"Click", click, 1.f, false}};
    s->PlayAudio("Click");
    // With the sound off there may be no player at all, so the list is checked before it is
    // indexed.
    EXPECT_EQ(!s->createdSounds.empty() && s->createdSounds[0]->audioSource->IsPlaying(), c.heard);
  }

  // Set before the service's first frame, which starts the music; that makes it player 0 and Click
  // player 1.
  system->_playOnStart = {"Music"};
  Frames(1);
  system->PlayAudio("Click");
  Frames(10);
  engine::AudioSource& m = Source(0);
  engine::AudioSource& k = Source(1);
  ASSERT_TRUE(m.IsPlaying());
  world.GetPrefs().SetInt(PlayerPrefKeys::SoundStatus, 0);
  // Far past both fades, yet Click's 2 s are not over, so the switch is what silenced it.
  Frames(20);
  EXPECT_FALSE(m.IsPlaying());
  EXPECT_FALSE(k.IsPlaying());
  system->PlayAudio("Click");
  Frames(1);
  EXPECT_FALSE(k.IsPlaying()) << "nothing starts while the sound is off";
  world.GetPrefs().SetInt(PlayerPrefKeys::SoundStatus, 1);
  Frames(8);  // a restart, through the quick fade
  EXPECT_TRUE(m.IsPlaying()) << "the music comes back";
  EXPECT_FALSE(k.IsPlaying()) << "a one-off does not";
}

}  // namespace
