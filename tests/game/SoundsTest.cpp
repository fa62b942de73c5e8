// The store's sound board on its shared source: the unlock clip waits for silence, pick-ups never
// wait, StopSound stops everything (fading it out in the mix), spending plays nothing; and the
// shipped clips.
#include "game/store/Sounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Log.h>
#include <engine/Project.h>
#include <engine/World.h>
#include <engine/audio/AudioMixSink.h>
#include <engine/audio/AudioSystem.h>
#include <engine/audio/SilentAudioBackend.h>

#include "game/GameSetup.h"
#include "support/Succeeds.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

constexpr float kDt = 0.125f;  // seconds; the clips below last whole multiples of it

class SoundsTest : public ::testing::Test {
 protected:
  SoundsTest() {
    SetUpGameWorld(world);
    backend = &static_cast<engine::SilentAudioBackend&>(
        world.GetSystem<engine::AudioSystem>()->Backend());
    pickUp = &Clip("PickUp", 0.25f);
    unlock = &Clip("Unlock", 1.f);
    spend = &Clip("Spend", 0.25f);
    engine::Object* o = world.CreateObject("Sounds");
    source = o->AddComponent<AudioSource>();
    source->playOnAwake = false;
    sounds = o->AddComponent<Sounds>();
    sounds->pickUpSound = pickUp;
    sounds->unlockSound = unlock;
    sounds->spendSound = spend;
  }

  AudioClip& Clip(const std::string& name, float seconds) {
    auto& clip = world.Assets().Add<AudioClip>(name);
    clip.SetSamples(std::vector<float>(static_cast<size_t>(seconds * 8000.f), 0.1f), 8000);
    return clip;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  // The clips the backend is sounding, oldest first.
  [[nodiscard]] std::vector<const AudioClip*> Heard() const {
    std::vector<const AudioClip*> clips;
    for (const auto& v : backend->Voices()) clips.push_back(v.clip);
    return clips;
  }

  engine::World world;
  engine::SilentAudioBackend* backend = nullptr;
  AudioClip* pickUp = nullptr;
  AudioClip* unlock = nullptr;
  AudioClip* spend = nullptr;
  AudioSource* source = nullptr;
  Sounds* sounds = nullptr;
};

using Clips = std::vector<const AudioClip*>;

TEST_F(SoundsTest, FindsTheSourceOnItsObjectAndIsTheSingleton) {
  EXPECT_EQ(sounds->audioSource.Get(), source);
  EXPECT_EQ(Sounds::Instance(world), sounds);
}

TEST_F(SoundsTest, TheUnlockClipIsSkippedWhileTheSourcePlays) {
  sounds->PlayPickup();
  sounds->PlayUnlockSound();  // the pick-up one-shot is still sounding
  EXPECT_EQ(Heard(), Clips{pickUp});
  Frames(2);  // the pick-up clip is over
  EXPECT_FALSE(source->IsPlaying());
  sounds->PlayUnlockSound();
  EXPECT_EQ(Heard(), Clips{unlock});
  sounds->PlayUnlockSound();  // the unlock clip itself is playing
  EXPECT_EQ(Heard(), Clips{unlock});

  // A clip of the source's own (a loop set by other code) counts as playing too.
  sounds->StopSound();
  source->clip = spend;
  source->loop = true;
  source->Play();
  sounds->PlayUnlockSound();
  EXPECT_EQ(Heard(), Clips{spend});
}

TEST_F(SoundsTest, PickUpsAreNeverSkipped) {
  sounds->PlayUnlockSound();
  sounds->PlayPickup();
  Frames(1);
  sounds->PlayPickup();
  EXPECT_EQ(Heard(), (Clips{unlock, pickUp, pickUp}));
  Frames(1);  // the first pick-up ends, the second sounds on
  EXPECT_EQ(Heard(), (Clips{unlock, pickUp}));
}

TEST_F(SoundsTest, StopSoundCutsAPickUpStillSoundingAndTurnsLoopingOff) {
  sounds->PlayPickup();
  Frames(1);
  ASSERT_TRUE(source->IsPlaying());
  sounds->StopSound();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Heard().empty());

  source->clip = unlock;
  source->loop = true;
  source->Play();
  sounds->PlayPickup();
  sounds->StopSound();
  EXPECT_FALSE(source->loop);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Heard().empty());
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
}

// What the mix makes, left channel, as floats.
struct MixTap : engine::AudioMixSink {
  std::vector<float> left;
  void Write(const int16_t* samples, size_t frames) override {
    for (size_t i = 0; i < frames; ++i)
      left.push_back(static_cast<float>(samples[2 * i]) / 32767.f);
  }
};

// An unlock event stops the board and then chimes: the chime plays, and what was sounding fades
// out over 10 ms under it instead of stopping dead.
TEST_F(SoundsTest, StopSoundFadesOutAndLeavesTheBoardFreeForTheChime) {
  MixTap tap;
  auto& audio = *world.GetSystem<engine::AudioSystem>();
  audio.AddMixSink(tap);
  sounds->pickUpSound = &Clip("LongPickUp", 1.f);  // still sounding at the stop
  sounds->PlayPickup();
  Frames(2);
  const size_t stopAt = tap.left.size();
  sounds->StopSound();
  sounds->PlayUnlockSound();
  EXPECT_EQ(Heard(), Clips{unlock});
  Frames(1);
  audio.RemoveMixSink(tap);

  const auto rate = static_cast<size_t>(engine::AudioMixSink::kRate);
  const size_t fade = rate / 100;  // 10 ms
  ASSERT_GT(tap.left.size(), stopAt + 2 * fade);

  const float level = 0.1f;  // each test clip holds this level throughout
  struct Case {
    const char* when;
    size_t at;  // frames after the stop
    float heard;
  };
  const Case cases[] = {{"as it stops: the pick-up and the chime", 0, 2 * level},
                        {"halfway through the fade", fade / 2, 1.5f * level},
                        {"the fade over: the chime alone", fade + 1, level},
                        {"later", 2 * fade, level}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    EXPECT_NEAR(tap.left[stopAt + c.at], c.heard, 0.01f);
  }
}

TEST_F(SoundsTest, SpendingLeavesTheSourceUntouched) {
  sounds->PlaySpendMoney();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Heard().empty());

  source->clip = unlock;
  source->loop = true;
  source->Play();
  sounds->PlayPickup();
  Frames(1);
  sounds->PlaySpendMoney();
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->Time(), kDt);
  EXPECT_EQ(source->OneShotCount(), 1u);
  EXPECT_EQ(Heard(), (Clips{unlock, pickUp}));
}

TEST(SoundsSetUpTest, WithoutASourceTheBoardLogsAndStaysQuiet) {
  engine::World world;
  SetUpGameWorld(world);
  engine::LogCapture log;
  auto* sounds = world.CreateObject("Sounds")->AddComponent<Sounds>();
  EXPECT_TRUE(log.Contains("has no AudioSource", engine::LogLevel::Error));
  sounds->PlayPickup();
  sounds->PlayUnlockSound();
  sounds->StopSound();
  EXPECT_EQ(world.GetSystem<engine::AudioSystem>()->VoiceCount(), 0u);
}

// The shipped clips, and the board in the form the start-up scene gives it.
TEST(SoundsSetUpTest, TheShippedClipsMakeABoardFromItsDataForm) {
  engine::World world;
  SetUpGameWorld(world);
  ASSERT_TRUE(
      cs_test::Succeeds(engine::LoadProject(world, std::string(CS_SOURCE_DIR) + "/assets")));
  const auto& board = world.Assets().AddTemplate("SoundBoard", engine::Json::parse(R"({
    "name": "Sounds",
    "components": [
      {"type": "AudioSource", "playOnAwake": false},
      {"type": "Sounds", "pickUpSound": "PickUp", "unlockSound": "Unlock", "spendSound": "Spend"}]})"));
  world.Instantiate(engine::TemplateRef(&board));

  Sounds* sounds = Sounds::Instance(world);
  ASSERT_NE(sounds, nullptr);
  ASSERT_NE(sounds->audioSource.Get(), nullptr);
  EXPECT_FALSE(sounds->audioSource->IsPlaying());
  for (const AudioClip* clip : {sounds->pickUpSound, sounds->unlockSound, sounds->spendSound}) {
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->SampleCount(), 0u) << clip->AssetName();
  }
  sounds->PlayPickup();
  EXPECT_TRUE(sounds->audioSource->IsPlaying());
}

}  // namespace
