/*
 * Computes the easing curves and converts between curves and their names. The in-out curves run
 * the "in" shape at double speed and half height up to t = 0.5, then its mirror image. Names are
 * found by casting between the enumeration and a table index, so both must stay in the same order.
 */
#include "engine/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas with the same steepness, each shifted to its own lowest point; they meet at the
// value 1, because n equals d squared. For t = 0.5 the second applies: t becomes about -0.0455,
// and the result is 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The curves in the enumeration's order, for names.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};
// Ties the table's length to the last curve; the order inside it has to be kept by hand.
static_assert(static_cast<size_t>(Ease::InOutBounce) + 1 == kNames.size());

}  // namespace

// The ends are exact for every curve (Evaluate returns 0 and 1 there), so a finished tween
// lands exactly on its target.
float detail::EvaluateInside(Ease ease, float t, float s) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2.f);
    case Ease::InOutQuad: {
      // The factor is half of 2 to the curve's power, hence 2, 4, 8 and 16 from quadratic to
      // quintic. In the second half u falls from 1 to 0: t = 0.75 gives u = 0.5 and the result
      // 0.875.
      if (t < 0.5f) return 2.f * t * t;
      const float u = -2.f * t + 2.f;
      return 1.f - u * u * 0.5f;
    }
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.f;
      return u * u * u + 1.f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.f * t * t * t;
      const float u = -2.f * t + 2.f;
      return 1.f - u * u * u * 0.5f;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.f;
      // An even power loses the sign of u, so it is subtracted from 1; the odd powers stay
      // negative and are added to 1.
      return 1.f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.f * t * t * t * t;
      const float u = -2.f * t + 2.f;
      return 1.f - u * u * u * u * 0.5f;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = t - 1.f;
      return u * u * u * u * u + 1.f;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.f * t * t * t * t * t;
      const float u = -2.f * t + 2.f;
      return 1.f - u * u * u * u * u * 0.5f;
    }
    case Ease::InExpo:
      // At t = 0 this would give 2^-10, not 0, so the formula relies on the ends being handled
      // before it.
      return std::exp2(10.f * t - 10.f);
    case Ease::OutExpo:
      return 1.f - std::exp2(-10.f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20.f * t - 10.f) * 0.5f
                      : (2.f - std::exp2(-20.f * t + 10.f)) * 0.5f;
    case Ease::InCirc:
      // Needs t within 0 to 1: beyond 1 the root's argument turns negative and the result is not a
      // number.
      return 1.f - std::sqrt(1.f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.f;
      return std::sqrt(1.f - u * u);
    }
    case Ease::InOutCirc: {
      if (t < 0.5f) {
        const float u = 2.f * t;
        return (1.f - std::sqrt(1.f - u * u)) * 0.5f;
      }
      const float u = -2.f * t + 2.f;
      return (std::sqrt(1.f - u * u) + 1.f) * 0.5f;
    }
    case Ease::InBack:
      // Dips below zero while t is less than s / (s + 1). With s = 1 and t = 0.25 the result is
      // 0.0625 * -0.5 = -0.03125.
      return t * t * ((s + 1.f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.f;
      return u * u * ((s + 1.f) * u + s) + 1.f;
    }
    case Ease::InOutBack: {
      // At t = 0.5 s2 cancels out and both halves give 0.5, so changing s opens no jump in the
      // middle.
      const float s2 = s * 1.525f;
      if (t < 0.5f) {
        const float u = 2.f * t;
        return u * u * ((s2 + 1.f) * u - s2) * 0.5f;
      }
      const float u = 2.f * t - 2.f;
      return (u * u * ((s2 + 1.f) * u + s2) + 2.f) * 0.5f;
    }
    // Elastic: amplitude 1, period 0.3 (0.45 for in-out) of the whole duration.
    case Ease::InElastic:
      return -std::exp2(10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * (2.f * kPi / 3.f));
    case Ease::OutElastic:
      return std::exp2(-10.f * t) * std::sin((10.f * t - 0.75f) * (2.f * kPi / 3.f)) + 1.f;
    case Ease::InOutElastic: {
      // Both halves share this wave. At t = 0.5 it is -1, which makes each half 0.5.
      const float w = std::sin((20.f * t - 11.125f) * (2.f * kPi / 4.5f));
      return t < 0.5f ? -(std::exp2(20.f * t - 10.f) * w) * 0.5f
                      : std::exp2(-20.f * t + 10.f) * w * 0.5f + 1.f;
    }
    case Ease::InBounce:
      // The "in" bounce is the "out" bounce reversed in both time and value.
      return 1.f - OutBounce(1.f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.f - OutBounce(1.f - 2.f * t)) * 0.5f
                      : (1.f + OutBounce(2.f * t - 1.f)) * 0.5f;
  }
  // Reached by a value outside the enumeration, which then acts as linear, in line with EaseName.
  return t;
}

std::string_view EaseName(Ease ease) {
  // A negative value turns into a huge index here, so the one upper bound catches it too.
  const auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

// The match is exact, including case; on failure out keeps its value.
bool ParseEase(std::string_view name, Ease& out) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
