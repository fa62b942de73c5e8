#pragma once
#include <engine/Component.h>
#include <engine/Ref.h>
#include <engine/ui/FollowCamera.h>

// Camera visits: the gameplay camera follows a place for 2 s while the player cannot steer and
// physics does not move it; then the camera comes back to the player and steering returns.
class TutorialCamera : public engine::Component {
 public:
  static constexpr float kVisitSeconds = 2.f;

  engine::Ref<engine::FollowCamera> cvc;         // the gameplay camera
  engine::Ref<engine::Object> JoyStickDetector;  // the joystick's input area
  engine::Ref<engine::Object> basePlayer;        // the player's root, with its rigid body

  void MoveTowardsTargetAndBack(engine::Object* target);

 private:
  void SetPlayerHeld(bool held);
};
