#include "engine/Transform.h"

#include <algorithm>

#include "engine/Object.h"

namespace engine {

namespace {
const Transform* ParentOf(const Transform& t) {
  const Object* p = t.GetObject().Parent();
  return p ? &p->GetTransform() : nullptr;
}
}  // namespace

Vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) {
  localRotation_ = QuatFromEuler(degrees);
  Touch();
}

uint64_t Transform::WorldStamp() const {
  uint64_t s = stamp_;
  for (const Transform* p = ParentOf(*this); p; p = ParentOf(*p)) s = std::max(s, p->stamp_);
  return s;
}

Vec3 Transform::Position() const {
  const Transform* p = ParentOf(*this);
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& world) {
  const Transform* p = ParentOf(*this);
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
  Touch();
}

Quat Transform::Rotation() const {
  const Transform* p = ParentOf(*this);
  return p ? glm::normalize(p->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& world) {
  const Transform* p = ParentOf(*this);
  localRotation_ = p ? glm::normalize(glm::inverse(p->Rotation()) * world) : glm::normalize(world);
  Touch();
}

Vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

Vec3 Transform::LossyScale() const {
  const Transform* p = ParentOf(*this);
  return p ? p->LossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  const Transform* p = ParentOf(*this);
  return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Transform* p = ParentOf(*this);
  const Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  auto safeDiv = [](float v, float s) { return s != 0.f ? v / s : 0.f; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

glm::mat4 Transform::LocalToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) *
                    glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.f), localScale_);
  const Transform* p = ParentOf(*this);
  return p ? p->LocalToWorld() * local : local;
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
  const Vec3 dir = worldTarget - Position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, up));
}

}  // namespace engine
