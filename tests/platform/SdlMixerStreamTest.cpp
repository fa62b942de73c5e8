// The window's sound device fed with the engine's mix, on SDL's dummy driver (it pulls in real
// time, into nothing): the queue's bound and the pause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <engine/platform/SdlMixerStream.h>

namespace {

using engine::SdlMixerStream;

class SdlMixerStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto opened = SdlMixerStream::Open();
    if (!opened) GTEST_SKIP() << "no dummy sound device: " << opened.error();
    stream_ = std::move(*opened);
  }
  std::unique_ptr<SdlMixerStream> stream_;
};

TEST_F(SdlMixerStreamTest, TheQueueNeverHoldsMoreThanAQuarterSecondAndPauseEmptiesIt) {
  const std::vector<int16_t> block(2 * 735, 1000);
  // Far more than the device can have pulled meanwhile: the oldest frames go.
  for (int i = 0; i < 200; ++i) stream_->Write(block.data(), 735);
  EXPECT_LE(stream_->Queued(), SdlMixerStream::kCapacity);
  EXPECT_GT(stream_->Queued(), SdlMixerStream::kCapacity / 2);
  const std::vector<int16_t> huge(2 * 3 * SdlMixerStream::kCapacity, 7);
  stream_->Write(huge.data(), 3 * SdlMixerStream::kCapacity);
  EXPECT_LE(stream_->Queued(), SdlMixerStream::kCapacity);

  stream_->SetPaused(true);
  EXPECT_EQ(stream_->Queued(), 0u);
  stream_->Write(block.data(), 735);
  EXPECT_EQ(stream_->Queued(), 0u) << "nothing is kept while paused";
  stream_->SetPaused(false);
  stream_->Write(block.data(), 735);
  EXPECT_GT(stream_->Queued(), 0u);
}

}  // namespace
