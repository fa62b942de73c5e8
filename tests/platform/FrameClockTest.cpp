// Real time to fixed game frames.
#include <gtest/gtest.h>

#include <vector>

#include <engine/platform/FrameClock.h>

namespace {

using engine::FrameClock;

// Feeds a FrameClock lists of elapsed times and checks how many fixed frames each call to Advance
// returns, with a new clock for each case because leftover time carries between calls.
TEST(FrameClockTest, WholeFramesCarryTheRestAndStallsAreDropped) {
  constexpr double f = FrameClock::kFrame;
  struct Case {
    const char* name;
    std::vector<double> looks;  // real seconds between looks
    std::vector<int> frames;    // frames stepped at each look
  };
  // For the carried remainder, 1.5 frames step 1 and keep 0.5; another 1.5 make 2.0, which step 2
  // and leave nothing for the last look.
  const std::vector<Case> cases = {
      {"one frame per 60 Hz refresh, even a hair short", {f, f - 1e-6, f + 1e-6, f}, {1, 1, 1, 1}},
      {"a fast display steps every other look", {f / 2, f / 2, f / 2, f / 2}, {0, 1, 0, 1}},
      {"the remainder carries", {1.5 * f, 1.5 * f, 0.0}, {1, 2, 0}},
      {"a stall catches up a few frames and drops the rest",
       {100 * f, f},
       {FrameClock::kMaxCatchUp, 1}},
      {"a clock going back is no time", {-1.0, f}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameClock clock;
    std::vector<int> got;
    for (double dt : c.looks) got.push_back(clock.Advance(dt));
    EXPECT_EQ(got, c.frames);
  }
}

}  // namespace
