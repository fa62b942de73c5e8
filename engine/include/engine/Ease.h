#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

// The Penner easing curves. A curve maps the time fraction t in [0, 1] to a progress fraction
// that is exactly 0 at t = 0 and exactly 1 at t = 1 (the Back and Elastic curves leave [0, 1]
// in between).
//
// A tween without an ease of its own uses kDefaultEase, out-quad: f(t) = -t(t - 2). Jumps and
// sequences are the exceptions: their time runs linearly unless an ease is set on them.
enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the Back curves pull past their ends (in-back: f(t) = t²((s + 1)t - s)).
inline constexpr float kDefaultOvershoot = 1.70158f;

namespace detail {
[[nodiscard]] float EvaluateInside(Ease ease, float t, float overshoot);  // t in (0, 1)
}

// Progress at time fraction `t` (clamped to [0, 1]). `overshoot` is used by the Back curves only.
// Inline for the ends and the default curve: every tween update calls it.
[[nodiscard]] inline float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot) {
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  if (ease == Ease::OutQuad) return -t * (t - 2.f);
  return detail::EvaluateInside(ease, t, overshoot);
}

// The curve's name as written in data files ("Linear", "OutQuad", "InBack", ...).
[[nodiscard]] std::string_view EaseName(Ease ease);
// Reads a name written by EaseName; false (and `out` untouched) for an unknown name.
[[nodiscard]] bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine
