#include "engine/platform/FrameClock.h"

namespace engine {

int FrameClock::Advance(double realSeconds) {
  if (realSeconds > 0.0) carry_ += realSeconds;
  // A hair of tolerance: a display at exactly 60 Hz must give one frame per refresh, not
  // zero and then two when the counter reads a nanosecond short.
  constexpr double kSlack = 1e-4;  // seconds
  int frames = 0;
  while (carry_ + kSlack >= kFrame && frames < kMaxCatchUp) {
    carry_ -= kFrame;
    ++frames;
  }
  if (carry_ + kSlack >= kFrame) carry_ = 0.0;  // too far behind: drop the rest
  if (carry_ < 0.0) carry_ = 0.0;
  return frames;
}

}  // namespace engine
