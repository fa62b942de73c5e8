// The mixer backend on SDL's dummy sound device (it plays in real time, into nothing), and the
// silent fallback when no device can be had.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <engine/Log.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/SilentAudioBackend.h>
#include <engine/platform/SdlMixerAudioBackend.h>

namespace {

using engine::AudioClip;
using engine::SdlMixerAudioBackend;

// Plays short synthesized clips through the SDL mixer backend and checks its voice ids, clip
// cache, channel limit and pause by counting voices and cached clips. The fixture opens a fresh
// backend for every test and skips the test when that fails, so the bodies can use backend_
// without checking it. Voices run in real time, so clip lengths are chosen to outlast the checks
// or to end while a test waits. The last test needs opening to fail and so does without the
// fixture.
class SdlMixerAudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto opened = SdlMixerAudioBackend::Open();
    if (!opened) GTEST_SKIP() << "no dummy sound device: " << opened.error();
    backend_ = std::move(*opened);
  }
  // Fills the clip's settings first and synthesizes last. A clip that never passes through here
  // has no samples, which the offset test uses as its empty clip.
  static void Make(AudioClip& clip, float seconds) {
    clip.synth = engine::AudioSynth::Chime;
    clip.duration = seconds;
    clip.sampleRate = 22050;  // not the device's rate: the mixer converts
    clip.Synthesize();
  }
  std::unique_ptr<SdlMixerAudioBackend> backend_;
};

TEST_F(SdlMixerAudioBackendTest, ClipsAreConvertedOnceAndVoicesStopByTheirOwnId) {
  AudioClip a, b;
  Make(a, 2.f);
  Make(b, 2.f);
  // The arguments are the clip, the start offset in seconds, the gain and whether to loop. An id
  // of 0 means that nothing was started.
  const auto v1 = backend_->Start(a, 0.f, 1.f, false);
  const auto v2 = backend_->Start(a, 0.f, 0.5f, true);
  const auto v3 = backend_->Start(b, 0.f, 0.5f, false);
  ASSERT_NE(v1, 0u);
  ASSERT_NE(v2, 0u);
  ASSERT_NE(v3, 0u);
  EXPECT_NE(v1, v2);
  // Clip a plays twice and b once: three voices, but two conversions.
  EXPECT_EQ(backend_->CachedClipCount(), 2u) << "one conversion per clip";
  EXPECT_EQ(backend_->PlayingCount(), 3u);
  // A voice at zero gain still plays and holds its channel, so stopping v1 leaves two voices, v2
  // and v3.
  backend_->SetGain(v2, 0.f);
  backend_->Stop(v1);
  EXPECT_EQ(backend_->PlayingCount(), 2u);
  backend_->Stop(v1);  // already stopped: forgotten
  backend_->Stop(12345);
  EXPECT_EQ(backend_->PlayingCount(), 2u);
}

TEST_F(SdlMixerAudioBackendTest, AVoiceThatEndedFreesItsChannelAndItsIdStaysDead) {
  AudioClip shortClip, longClip;
  Make(shortClip, 0.03f);
  Make(longClip, 5.f);
  const auto ended = backend_->Start(shortClip, 0.f, 1.f, false);
  ASSERT_NE(ended, 0u);
  // A deadline keeps the wait from hanging if the voice never ends; the assertion after the loop
  // then reports it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (backend_->PlayingCount() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(backend_->PlayingCount(), 0u) << "the dummy device plays in real time";
  // The channel is reused; the old id must not reach the new voice.
  const auto next = backend_->Start(longClip, 0.f, 1.f, false);
  ASSERT_NE(next, 0u);
  // Had the old id named the channel rather than the voice, this would silence longClip and the
  // count would drop to 0.
  backend_->Stop(ended);
  EXPECT_EQ(backend_->PlayingCount(), 1u);
}

TEST_F(SdlMixerAudioBackendTest, OffsetsChannelLimitAndPause) {
  AudioClip clip, empty;
  Make(clip, 1.f);
  EXPECT_EQ(backend_->Start(clip, 1.5f, 1.f, false), 0u) << "past its end: nothing to play";
  EXPECT_NE(backend_->Start(clip, 1.5f, 1.f, true), 0u) << "a loop wraps to 0.5 s";
  EXPECT_NE(backend_->Start(clip, 0.25f, 1.f, false), 0u);
  EXPECT_EQ(backend_->Start(empty, 0.f, 1.f, false), 0u) << "a clip of no samples";
  EXPECT_EQ(backend_->CachedClipCount(), 0u) << "part-way voices have their own copies";
  // Paused before the channels are filled, so that the one-second voices cannot run out and free a
  // channel during the loop.
  backend_->SetPaused(true);
  // Starts at 2 because the looping voice and the one begun at 0.25 s already hold two channels.
  for (int i = 2; i < SdlMixerAudioBackend::kChannels; ++i)
    EXPECT_NE(backend_->Start(clip, 0.f, 1.f, false), 0u) << i;
  EXPECT_EQ(backend_->Start(clip, 0.f, 1.f, false), 0u) << "every channel busy";
  EXPECT_EQ(backend_->PlayingCount(), static_cast<size_t>(SdlMixerAudioBackend::kChannels))
      << "held voices still hold their channels";
  backend_->SetPaused(false);
  EXPECT_FALSE(backend_->IsPaused());
}

TEST(SdlMixerAudioBackendFallbackTest, NoDeviceMeansSilentWithALogLine) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Must exist before the backend is opened, since the line it looks for is written during that
  // call.
  engine::LogCapture log;
  auto backend = SdlMixerAudioBackend::OpenOrSilent();
  EXPECT_NE(dynamic_cast<engine::SilentAudioBackend*>(backend.get()), nullptr);
  bool said = false;
  for (const auto& line : log.Lines())
    said = said || line.text.find("silently") != std::string::npos;
  EXPECT_TRUE(said);
}

}  // namespace
