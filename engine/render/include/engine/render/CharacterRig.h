#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Animator;

// Names the limb objects of a figure made of our shapes and poses them from the animator's
// parameters ("WalkSpeed", "Carrying", the "Die" state) each time it is drawn. The limbs'
// local poses at the first call are their rest poses. Sits on the figure's root (the object
// the fall tips over); the animator defaults to the one on the same object. While that animator
// is disabled the rig leaves the limbs where they are.
class CharacterRig : public Component {
 public:
  Ref<Animator> animator;
  Ref<Object> body;
  Ref<Object> leftArm;
  Ref<Object> rightArm;
  Ref<Object> leftLeg;
  Ref<Object> rightLeg;

  // Advances the walk cycle to game time `time` (seconds) and applies the pose.
  void Animate(double time);
  [[nodiscard]] float Phase() const { return phase_; }

 private:
  struct Rest {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
  };
  void CaptureRest();

  Rest rest_[6];  // root, body, left arm, right arm, left leg, right leg
  bool restCaptured_ = false;
  double lastTime_ = -1.0;  // seconds; below 0: never animated
  float phase_ = 0.f;       // radians
};

}  // namespace engine
