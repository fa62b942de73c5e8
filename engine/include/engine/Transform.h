#pragma once
#include "engine/Math.h"

namespace engine {

class Object;

// Position, rotation and scale of a scene object relative to its parent. The hierarchy itself
// lives on Object; world values are composed through the parents on demand.
class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  [[nodiscard]] Object& GetObject() const { return owner_; }

  [[nodiscard]] const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  [[nodiscard]] const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
  [[nodiscard]] const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }
  [[nodiscard]] Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);

  [[nodiscard]] Vec3 Position() const;
  void SetPosition(const Vec3& world);
  [[nodiscard]] Quat Rotation() const;
  void SetRotation(const Quat& world);
  [[nodiscard]] Vec3 EulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);
  [[nodiscard]] Vec3 LossyScale() const;

  [[nodiscard]] Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  [[nodiscard]] Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  [[nodiscard]] Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

  [[nodiscard]] Vec3 TransformPoint(const Vec3& local) const;
  [[nodiscard]] Vec3 InverseTransformPoint(const Vec3& world) const;
  [[nodiscard]] glm::mat4 LocalToWorld() const;
  void LookAt(const Vec3& worldTarget, const Vec3& up = Vec3(0, 1, 0));

 private:
  Object& owner_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
};

}  // namespace engine
