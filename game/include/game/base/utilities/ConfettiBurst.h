#pragma once
#include <engine/Component.h>

// A burst of confetti from a point: every child of its object is a piece that leaps from the
// object's origin up and out in a random direction, tumbling, and shrinks away as it comes down.
// Taken from the keyed pool and played where something opens; it goes back to the pool by itself
// once its pieces are down. The directions come from numbers of its own, seeded by the place it
// bursts at, so a burst repeats for a place and the world's random numbers are left as they were.
class ConfettiBurst : public engine::Component {
 public:
  float _seconds = 0.9f;  // a piece's whole flight
  float _height = 2.2f;   // world units a piece rises above its landing point
  float _spread = 1.8f;   // world units from the origin to the farthest landing point

  // Throws every piece from the origin; a burst still flying starts again.
  void Play();
  // True from Play until the last piece is down.
  [[nodiscard]] bool IsPlaying() const;
};
