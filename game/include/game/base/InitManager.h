#pragma once
#include <engine/Routine.h>

#include "game/base/Singleton.h"

// Starts the application: sets the frame rate, loads "UI", then the current level; then its
// object removes itself, so it must sit on an object of its own.
class InitManager : public Singleton<InitManager> {
 public:
  void Start() override;
  void LoadMenuScene();

 private:
  engine::Routine LoadMenuSceneCo();
};
