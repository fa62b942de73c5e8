#include "engine/Math.h"

#include <cmath>

namespace engine {

namespace {
// glm::angleAxis, without the sine and cosine of a zero angle: they are exact (the sine of -0
// is -0), and most turns are about one axis, so two of three axes skip both.
Quat AxisTurn(float half, const Vec3& axis) {
  if (half == 0.f) return Quat(1.f, axis * half);
  return Quat(std::cos(half), axis * std::sin(half));
}
}  // namespace

Quat QuatFromEuler(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Vec3 half = r * 0.5f;
  // A turn about one axis alone, the other two half-angles zero of either sign: the product
  // below then multiplies by exact ones and zeros. With a finite, non-zero cosine c and the
  // sine s, every component but w and the turning one sums zeros of which one pair has opposite
  // signs, so it is +0 (a sum of zeros is -0 only when all are -0); w is c less zeros, and the
  // turning component s plus zeros with a +0 among them: s + 0 (a sine of -0 comes out +0).
  // Those are the very floats the product gives, normalized by the same call.
  const int zeros = (half.x == 0.f) + (half.y == 0.f) + (half.z == 0.f);
  if (zeros >= 2) {
    const int axis = half.x != 0.f ? 0 : half.z != 0.f ? 2 : 1;
    const float h = half[axis];
    float c = 1.f;
    float s = h;
    if (h != 0.f) {
      c = std::cos(h);
      s = std::sin(h);
    }
    if (std::isfinite(c) && c != 0.f) {
      const float t = s + 0.f;
      return glm::normalize(axis == 1   ? Quat(c, 0.f, t, 0.f)
                            : axis == 0 ? Quat(c, t, 0.f, 0.f)
                                        : Quat(c, 0.f, 0.f, t));
    }
  }
  // Applied z first, then x, then y: q = qy * qx * qz.
  const Quat qx = AxisTurn(half.x, Vec3(1, 0, 0));
  const Quat qy = AxisTurn(half.y, Vec3(0, 1, 0));
  const Quat qz = AxisTurn(half.z, Vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

namespace {
float Wrap360(float deg) {
  float d = std::fmod(deg, 360.f);
  if (d < 0) d += 360.f;
  if (d >= 360.f - 1e-4f) d = 0.f;
  return d;
}
}  // namespace

Vec3 EulerFromQuat(const Quat& qIn) {
  const Quat q = glm::normalize(qIn);
  // Rotation matrix of qy*qx*qz; extract pitch (x) from m[2][1] (row 1, column 2).
  const glm::mat3 m = glm::mat3_cast(q);
  // glm is column-major: m[col][row].
  const float sinX = -m[2][1];
  float x, y, z;
  if (std::fabs(sinX) < 0.99999f) {
    x = std::asin(sinX);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put the whole turn into y.
    x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: pick any perpendicular right.
    r = glm::cross(Vec3(1, 0, 0), f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
