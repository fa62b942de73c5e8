#pragma once
#include <engine/Component.h>

#include "game/kit/channels/InputChannelSO.h"

// On desktop: the arrow keys and WASD steer through the same channel as the joystick, every
// frame while a key is held and once with (0, 0) when the last one is let go.
class KeyboardSteering : public engine::Component {
 public:
  Tillwork::DataAssets::Channels::InputChannelSO* _inputChannelSO = nullptr;
  void Update() override;

 private:
  bool steering_ = false;
};
