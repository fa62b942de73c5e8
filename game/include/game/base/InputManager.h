#pragma once
#include <engine/Event.h>
#include <engine/Math.h>

#include "game/base/Singleton.h"

namespace engine {
class Input;
}

// Starts the game and the level on the first touch after a level scene has loaded, raises the
// tap events, and holds the direction the on-screen joystick control last reported.
class InputManager : public Singleton<InputManager> {
 public:
  bool isStarted = true;                // true until a level scene has loaded
  engine::Vec2 JoystickDirection{0.f};  // length at most 1; (0, 0) when released
  engine::Event<> OnTapDown;
  engine::Event<> OnTapUp;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTapHoldInput();

 private:
  void OnLevelSceneLoaded() { isStarted = false; }
  engine::Input* input_ = nullptr;  // the world's input system (owned by the world)
};
