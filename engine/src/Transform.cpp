/*
 * Holds an object's local position, rotation and scale and derives world values through its
 * parents. World position, rotation and stamp are worked out on first read and marked in kept_;
 * ForgetWorld clears the marks down the tree. Reading a stamp also keeps the stamps of all
 * ancestors, so nothing below a transform can be kept while the transform itself is not.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "engine/Object.h"

namespace engine {

namespace {
const Transform* ParentOf(const Transform& t) {
  const Object* p = t.GetObject().Parent();
  return p ? &p->GetTransform() : nullptr;
}

// Bit for bit: -0 and +0 give different rotations' signs, and a NaN never equals itself.
bool SameBits(const Vec3& a, const Vec3& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}
}  // namespace

// Notifies the owner only if local x or y changed since it was last told; a change in z alone is
// not passed on. Comparing bits keeps a NaN from counting as a change each time.
void Transform::TellTree() {
  if (std::bit_cast<uint32_t>(localPosition_.x) == std::bit_cast<uint32_t>(toldX_) &&
      std::bit_cast<uint32_t>(localPosition_.y) == std::bit_cast<uint32_t>(toldY_))
    return;
  toldX_ = localPosition_.x;
  toldY_ = localPosition_.y;
  owner_.NoteTreeChange();
}

void Transform::ForgetWorld() {
  kept_ = 0;
  for (const auto& child : owner_.Children()) {
    Transform& t = child->GetTransform();
    // A child with nothing kept has no kept descendants, so its whole subtree can be skipped.
    if (t.kept_ != 0) t.ForgetWorld();
  }
}

Vec3 Transform::LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) {
  // Spinning and hovering objects set their angles every frame, often the same ones again.
  if (!eulerKnown_ || !SameBits(degrees, eulerDegrees_)) {
    localRotation_ = QuatFromEuler(degrees);
    eulerDegrees_ = degrees;
    eulerKnown_ = true;
  }
  Touch();
}

// The newest stamp among this transform and its ancestors: with 5 here, 9 on the parent and 7
// above it, the result is 9. A change anywhere up the chain therefore shows.
uint64_t Transform::WorldStamp() const {
  if (kept_ & kStampKept) return worldStamp_;
  const Transform* p = ParentOf(*this);
  worldStamp_ = p ? std::max(stamp_, p->WorldStamp()) : stamp_;
  kept_ |= kStampKept;
  return worldStamp_;
}

Vec3 Transform::Position() const {
  const Transform* p = ParentOf(*this);
  if (!p) return localPosition_;
  if (!(kept_ & kPositionKept)) {
    (void)WorldStamp();  // a kept value needs a kept stamp (see the header)
    worldPosition_ = p->TransformPoint(localPosition_);
    kept_ |= kPositionKept;
  }
  return worldPosition_;
}

void Transform::SetPosition(const Vec3& world) {
  const Transform* p = ParentOf(*this);
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
  Touch();
}

Quat Transform::Rotation() const {
  const Transform* p = ParentOf(*this);
  if (!p) return localRotation_;
  if (!(kept_ & kRotationKept)) {
    (void)WorldStamp();  // a kept value needs a kept stamp (see the header)
    // Normalizing keeps rounding errors from building up along a deep hierarchy.
    worldRotation_ = glm::normalize(p->Rotation() * localRotation_);
    kept_ |= kRotationKept;
  }
  return worldRotation_;
}

void Transform::SetRotation(const Quat& world) {
  const Transform* p = ParentOf(*this);
  localRotation_ = p ? glm::normalize(glm::inverse(p->Rotation()) * world) : glm::normalize(world);
  // localRotation_ no longer comes from eulerDegrees_. Without this, setting the same angles again
  // would be skipped and the rotation left wrong.
  eulerKnown_ = false;
  Touch();
}

Vec3 Transform::EulerAngles() const { return EulerFromQuat(Rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

// Multiplies the scales axis by axis and ignores rotations between the levels: parent (2, 1, 1)
// and child (1, 3, 1) give (2, 3, 1).
Vec3 Transform::LossyScale() const {
  const Transform* p = ParentOf(*this);
  return p ? p->LossyScale() * localScale_ : localScale_;
}

// Scales, rotates, then moves, and passes the result up the parents. Unrotated, with scale 2 and
// position (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
Vec3 Transform::TransformPoint(const Vec3& local) const {
  const Vec3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
  const Transform* p = ParentOf(*this);
  return p ? p->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost parent first: (7, 0, 0) goes to (2, 0, 0) and then
// to (1, 0, 0).
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Transform* p = ParentOf(*this);
  const Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  // A zero scale flattens its axis, which cannot be undone; 0 keeps infinities and NaN out of the
  // positions.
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
  // A target closer than about 1e-6 units gives no usable direction, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, up));
}

}  // namespace engine
