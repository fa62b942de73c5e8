#include "game/store/progression/TutorialCamera.h"

#include <engine/Object.h>
#include <engine/World.h>
#include <engine/physics/Rigidbody.h>

#include "game/kit/UIJoystick.h"

// Two visits may overlap (an unlock makes one at once and one 1.5 s later): each visit's end
// returns the camera to the player and frees it, so the later visit's end does it again.

void TutorialCamera::MoveTowardsTargetAndBack(engine::Object* target) {
  if (engine::FollowCamera* camera = cvc.Get()) camera->SetFollowTarget(target);
  SetPlayerHeld(true);
  DelayedCall(kVisitSeconds, [this] {
    SetPlayerHeld(false);
    if (engine::FollowCamera* camera = cvc.Get()) camera->SetFollowTarget(basePlayer.Get());
  });
}

void TutorialCamera::SetPlayerHeld(bool held) {
  // The joystick lives in the interface scene, which level data cannot name: found on first use.
  if (!JoyStickDetector)
    if (auto* joystick = GetWorld().FindObjectOfType<Tillwork::UIJoystick>())
      JoyStickDetector = &joystick->GetObject();
  if (held) {
    if (engine::Object* joystick = JoyStickDetector.Get()) joystick->SetActive(false);
  }
  // Kinematic: physics no longer moves the player's body.
  if (engine::Object* player = basePlayer.Get())
    if (auto* body = player->GetComponent<engine::Rigidbody>()) body->SetKinematic(held);
  if (!held) {
    if (engine::Object* joystick = JoyStickDetector.Get()) joystick->SetActive(true);
  }
}
