// Audio sources in game time: how long clips and one-shots sound, stopping, looping, volume and
// mute as the backend hears them, enabling and disabling, and a change of backend.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::SilentAudioBackend;

// Frames of 1/8 s and clips whose lengths are whole multiples of it: "ends after its length" is
// exact in binary.
constexpr float kDt = 0.125f;

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    audio = &world.AddSystem(std::make_unique<AudioSystem>(world));
    backend = &static_cast<SilentAudioBackend&>(audio->Backend());
    source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  }

  // A clip of `seconds` at 8000 samples per second.
  AudioClip& Clip(float seconds) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetSamples(std::vector<float>(static_cast<size_t>(seconds * 8000.f), 0.25f), 8000);
    clips.push_back(std::move(clip));
    return *clips.back();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  [[nodiscard]] float GainOf(const AudioClip& clip) const {
    for (const auto& v : backend->Voices())
      if (v.clip == &clip) return v.gain;
    ADD_FAILURE() << "the backend is not playing the clip";
    return -1.f;
  }

  engine::World world;
  AudioSystem* audio = nullptr;
  SilentAudioBackend* backend = nullptr;
  AudioSource* source = nullptr;
  std::vector<std::unique_ptr<AudioClip>> clips;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthInGameTimeThenStops) {
  AudioClip& clip = Clip(0.5f);
  source->clip = &clip;
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  ASSERT_EQ(backend->Voices().size(), 1u);
  EXPECT_EQ(backend->Voices()[0].clip, &clip);
  EXPECT_FALSE(backend->Voices()[0].loop);

  Frames(3);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), 0.375f);
  Frames(1);  // 0.5 s since it started
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0.f);
  EXPECT_TRUE(backend->Voices().empty());
  EXPECT_EQ(audio->VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayAgainRestartsTheClipAndLeavesOneShotsSounding) {
  AudioClip& clip = Clip(0.5f);
  AudioClip& shot = Clip(0.5f);
  source->clip = &clip;
  source->Play();
  Frames(2);
  source->PlayOneShot(&shot);
  Frames(1);
  source->Play();
  EXPECT_EQ(source->Time(), 0.f);
  EXPECT_EQ(source->OneShotCount(), 1u);
  EXPECT_EQ(backend->Voices().size(), 2u);
  Frames(3);  // the one-shot's 0.5 s are over; the restarted clip has 0.125 s to go
  EXPECT_EQ(source->OneShotCount(), 0u);
  EXPECT_TRUE(source->IsPlaying());
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsSoundOnTopAndCountAsPlaying) {
  AudioClip& music = Clip(1.f);
  AudioClip& blip = Clip(0.25f);
  source->clip = &music;
  source->Play();
  source->PlayOneShot(&blip);
  source->PlayOneShot(&blip, 0.5f);
  EXPECT_EQ(source->OneShotCount(), 2u);
  EXPECT_EQ(backend->Voices().size(), 3u);
  EXPECT_FLOAT_EQ(source->Time(), 0.f);  // the clip's own position, untouched by one-shots

  Frames(2);
  EXPECT_EQ(source->OneShotCount(), 0u);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(backend->Voices().size(), 1u);
  EXPECT_FLOAT_EQ(source->Time(), 0.25f);

  // Without a clip of its own, a source is playing while a one-shot sounds.
  AudioSource* other = world.CreateObject("Other")->AddComponent<AudioSource>();
  EXPECT_FALSE(other->IsPlaying());
  other->PlayOneShot(&blip);
  EXPECT_TRUE(other->IsPlaying());
  Frames(1);
  EXPECT_TRUE(other->IsPlaying());
  Frames(1);
  EXPECT_FALSE(other->IsPlaying());

  // Nothing to play: nothing happens.
  other->PlayOneShot(nullptr);
  other->PlayOneShot(&Clip(0.f));
  EXPECT_FALSE(other->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsBeyondTheLimitCutTheOldest) {
  AudioClip& first = Clip(1.f);
  AudioClip& later = Clip(1.f);
  source->PlayOneShot(&first);
  for (size_t i = 1; i < AudioSource::kMaxOneShots; ++i) source->PlayOneShot(&later);
  EXPECT_EQ(backend->Voices().front().clip, &first);
  source->PlayOneShot(&later);
  EXPECT_EQ(source->OneShotCount(), AudioSource::kMaxOneShots);
  EXPECT_EQ(backend->Voices().size(), AudioSource::kMaxOneShots);
  for (const auto& v : backend->Voices()) EXPECT_EQ(v.clip, &later);
}

TEST_F(AudioSourceTest, StopCutsTheClipAndEveryOneShot) {
  AudioClip& clip = Clip(1.f);
  source->clip = &clip;
  source->loop = true;
  source->Play();
  source->PlayOneShot(&Clip(1.f));
  Frames(2);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->OneShotCount(), 0u);
  EXPECT_EQ(source->Time(), 0.f);
  EXPECT_TRUE(backend->Voices().empty());
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();  // from the start again
  EXPECT_EQ(source->Time(), 0.f);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipKeepsPlayingUntilLoopIsTurnedOff) {
  AudioClip& clip = Clip(0.5f);
  source->clip = &clip;
  source->loop = true;
  source->Play();
  ASSERT_EQ(backend->Voices().size(), 1u);
  EXPECT_TRUE(backend->Voices()[0].loop);
  Frames(10);  // 1.25 s: the third pass, a quarter in
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), 0.25f);

  // Off: the backend hears it at the end of the frame; the current pass plays out.
  source->loop = false;
  Frames(1);
  ASSERT_EQ(backend->Voices().size(), 1u);
  EXPECT_FALSE(backend->Voices()[0].loop);
  EXPECT_FLOAT_EQ(backend->Voices()[0].offset, 0.375f);
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(backend->Voices().empty());
}

TEST_F(AudioSourceTest, SetTimeJumpsWithinTheClipOrSetsWherePlayStarts) {
  AudioClip& clip = Clip(1.f);
  source->clip = &clip;
  source->SetTime(0.5f);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_FLOAT_EQ(source->Time(), 0.5f);
  EXPECT_FLOAT_EQ(backend->Voices()[0].offset, 0.5f);
  Frames(4);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();  // the stored start was used once
  EXPECT_EQ(source->Time(), 0.f);
  source->SetTime(0.75f);
  EXPECT_FLOAT_EQ(backend->Voices()[0].offset, 0.75f);
  source->SetTime(2.f);  // past the end of a clip that does not loop
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeMasterVolumeAndMuteSetTheGainHeard) {
  AudioClip& clip = Clip(1.f);
  AudioClip& shot = Clip(1.f);
  source->clip = &clip;
  source->volume = 0.5f;
  source->Play();
  source->PlayOneShot(&shot, 0.5f);
  EXPECT_FLOAT_EQ(GainOf(clip), 0.5f);
  EXPECT_FLOAT_EQ(GainOf(shot), 0.25f);

  audio->SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(GainOf(clip), 0.25f);
  EXPECT_FLOAT_EQ(GainOf(shot), 0.125f);

  // A source's volume set during a frame (a fade) reaches the backend at its end; it is heard
  // within 0..1.
  source->volume = 2.f;
  Frames(1);
  EXPECT_FLOAT_EQ(GainOf(clip), 0.5f);
  source->volume = -1.f;
  Frames(1);
  EXPECT_FLOAT_EQ(GainOf(clip), 0.f);
  source->volume = 1.f;

  audio->SetMuted(true);
  EXPECT_TRUE(audio->IsMuted());
  EXPECT_FLOAT_EQ(GainOf(clip), 0.f);
  EXPECT_FLOAT_EQ(GainOf(shot), 0.f);
  Frames(2);  // muted sources keep time
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FLOAT_EQ(source->Time(), 0.5f);
  // Started while muted: silent too.
  AudioClip& late = Clip(1.f);
  source->PlayOneShot(&late);
  EXPECT_FLOAT_EQ(GainOf(late), 0.f);

  audio->SetMuted(false);
  EXPECT_FLOAT_EQ(GainOf(clip), 0.5f);
  EXPECT_FLOAT_EQ(GainOf(late), 0.5f);
  audio->SetMasterVolume(3.f);
  EXPECT_FLOAT_EQ(audio->MasterVolume(), 1.f);
}

TEST_F(AudioSourceTest, OnlyAnEnabledSourcePlays) {
  AudioClip& clip = Clip(1.f);
  source->clip = &clip;
  source->Play();
  source->PlayOneShot(&clip);
  source->SetEnabled(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(backend->Voices().empty());
  EXPECT_EQ(audio->SourceCount(), 0u);
  {
    engine::LogCapture log;
    source->Play();
    source->PlayOneShot(&clip);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(log.Count("cannot play while disabled"), 2u);
  }
  // Enabled again: playOnAwake plays the clip; without it, silence.
  source->SetEnabled(true);
  EXPECT_TRUE(source->IsPlaying());
  source->GetObject().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  source->playOnAwake = false;
  source->GetObject().SetActive(true);
  EXPECT_FALSE(source->IsPlaying());

  // A destroyed source leaves the system.
  source->Play();
  world.Destroy(&source->GetObject());
  Frames(1);
  EXPECT_EQ(audio->SourceCount(), 0u);
  EXPECT_TRUE(backend->Voices().empty());
}

TEST_F(AudioSourceTest, ANewBackendTakesOverTheVoicesWhereTheyAre) {
  AudioClip& clip = Clip(1.f);
  AudioClip& shot = Clip(0.5f);
  source->clip = &clip;
  source->loop = true;
  source->volume = 0.5f;
  source->Play();
  Frames(2);
  source->PlayOneShot(&shot);
  Frames(1);

  auto next = std::make_unique<SilentAudioBackend>();
  SilentAudioBackend& fresh = *next;
  audio->SetBackend(std::move(next));
  ASSERT_EQ(fresh.Voices().size(), 2u);
  EXPECT_EQ(fresh.Voices()[0].clip, &clip);
  EXPECT_FLOAT_EQ(fresh.Voices()[0].offset, 0.375f);
  EXPECT_TRUE(fresh.Voices()[0].loop);
  EXPECT_FLOAT_EQ(fresh.Voices()[0].gain, 0.5f);
  EXPECT_EQ(fresh.Voices()[1].clip, &shot);
  EXPECT_FLOAT_EQ(fresh.Voices()[1].offset, 0.125f);
  EXPECT_FALSE(fresh.Voices()[1].loop);
  backend = &fresh;
  Frames(3);
  EXPECT_EQ(fresh.Voices().size(), 1u);
}

TEST(AudioSystemTest, ASourceFindsOrAddsTheWorldsSystem) {
  engine::World world;
  EXPECT_EQ(world.GetSystem<AudioSystem>(), nullptr);
  auto* source = world.CreateObject("Speaker")->AddComponent<AudioSource>();
  AudioSystem* audio = world.GetSystem<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(&AudioSystem::Of(world), audio);
  EXPECT_EQ(audio->SourceCount(), 1u);
  EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
