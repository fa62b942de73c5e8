#pragma once
#include <cstdint>

#include "engine/Math.h"

namespace engine {

class Object;

// Position, rotation and scale of a scene object relative to its parent. The hierarchy itself
// lives on Object; world values are composed through the parents on demand.
//
// World stamp, rotation and position are kept once composed, until a write to this transform
// or an ancestor forgets them: a read of an unchanged transform is a flag test, and the kept
// values are the very bits a fresh composition gives. A kept value anywhere implies a kept
// stamp, and a kept stamp implies the parent's stamp is kept, so forgetting stops at the first
// descendant that keeps nothing. Like the rest of the scene, main thread only (the caches are
// written by const reads).
class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  // The object this transform is part of; they live and die together.
  [[nodiscard]] Object& GetObject() const { return owner_; }

  [[nodiscard]] const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  [[nodiscard]] const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    eulerKnown_ = false;
    Touch();
  }
  [[nodiscard]] const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
  }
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

  // Change stamps, for systems that keep a copy of world poses (physics) and look again only at
  // what moved. Every write of a local value, and every change of parent, takes the next tick
  // of one clock shared by all transforms; a value written unchanged counts as a change.
  // The latest stamp of this transform and its ancestors: nothing that shapes its world
  // position, rotation or scale has changed while this stays the same.
  [[nodiscard]] uint64_t WorldStamp() const;
  // The clock now: every stamp so far is at most this.
  [[nodiscard]] static uint64_t Clock() { return clock_; }
  // From now on every write that moves the local x or y (bit for bit) also marks the owner's
  // subtree changed (Object::NoteTreeChange), for a system that keeps a copy of those beneath an
  // object (a canvas's layout); turns, scalings and writes of the same place do not.
  void WatchForTree() {
    watchedForTree_ = true;
    toldX_ = localPosition_.x;
    toldY_ = localPosition_.y;
  }

 private:
  friend class Object;  // a new parent moves the world pose
  void Touch() {
    stamp_ = ++clock_;
    if (kept_ != 0) ForgetWorld();
    if (watchedForTree_) TellTree();
  }
  void TellTree();
  // Drops the kept world values of this transform and of every descendant that keeps any.
  void ForgetWorld();

  enum : uint8_t { kStampKept = 1, kRotationKept = 2, kPositionKept = 4 };

  inline static uint64_t clock_ = 0;
  uint64_t stamp_ = 0;
  Object& owner_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
  // The angles localRotation_ was last made from, while no other write has replaced it.
  Vec3 eulerDegrees_{0.f};
  bool eulerKnown_ = false;
  mutable uint8_t kept_ = 0;  // kStampKept | kRotationKept | kPositionKept
  bool watchedForTree_ = false;
  float toldX_ = 0.f, toldY_ = 0.f;  // the local x and y when last told, while watched
  mutable uint64_t worldStamp_ = 0;
  mutable Quat worldRotation_{1.f, 0.f, 0.f, 0.f};
  mutable Vec3 worldPosition_{0.f};
};

}  // namespace engine
