#pragma once
// Vectors are single-precision world units; Euler angles are degrees, applied z, x, y
// (roll, then pitch, then yaw) like the usual y-up game convention.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

[[nodiscard]] Quat QuatFromEuler(const Vec3& degrees);
[[nodiscard]] Vec3 EulerFromQuat(const Quat& q);  // each angle in [0, 360)
// A rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
[[nodiscard]] Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

}  // namespace engine
