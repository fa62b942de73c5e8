#pragma once
#include <engine/DataAsset.h>
#include <engine/Event.h>
#include <engine/Math.h>

namespace Tillwork::DataAssets::Channels {

// The shared channel between the on-screen joystick and whoever steers by it. Each raise
// operation raises its event only when it has listeners.
class InputChannelSO : public engine::DataAsset {
 public:
  engine::Action<engine::Vec2> JoystickUpdate;  // each component in -1..1
  engine::Action<> PointerDown;
  engine::Action<> PointerUp;
  engine::Action<> Tap;
  engine::Action<bool> SetActiveInput;  // show or hide the joystick

  void OnJoystickUpdated(engine::Vec2 value) {
    if (JoystickUpdate.HasListeners()) JoystickUpdate.Invoke(value);
  }
  void OnPointerDown() {
    if (PointerDown.HasListeners()) PointerDown.Invoke();
  }
  void OnPointerUp() {
    if (PointerUp.HasListeners()) PointerUp.Invoke();
  }
  void OnTap() {
    if (Tap.HasListeners()) Tap.Invoke();
  }
  void OnSetActiveInput(bool active) {
    if (SetActiveInput.HasListeners()) SetActiveInput.Invoke(active);
  }
};

}  // namespace Tillwork::DataAssets::Channels
