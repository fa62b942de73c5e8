#pragma once

namespace engine {

// Turns the real time between two looks at the clock into whole game frames of a fixed length,
// carrying the remainder. After a stall (a debugger, a dragged window) it catches up at most
// kMaxCatchUp frames and drops the rest, so the game slows down instead of spiralling.
class FrameClock {
 public:
  static constexpr double kFrame = 1.0 / 60.0;  // game seconds per frame
  static constexpr int kMaxCatchUp = 8;         // frames per look

  // Frames to step for `realSeconds` since the last look (negative counts as none).
  [[nodiscard]] int Advance(double realSeconds);
  // Forgets the carried remainder (after a pause).
  void Reset() { carry_ = 0.0; }

 private:
  double carry_ = 0.0;
};

}  // namespace engine
