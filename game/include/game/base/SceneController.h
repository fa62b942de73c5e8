#pragma once
#include <string>

#include <engine/Event.h>
#include <engine/Routine.h>
#include <engine/Scene.h>

#include "game/base/Singleton.h"

// (the scene, true: just loaded / false: about to be unloaded)
using SceneEvent = engine::Event<engine::SceneHandle, bool>;

// Loads level scenes additively next to the start-up and interface scenes, one load at a time.
class SceneController : public Singleton<SceneController> {
 public:
  engine::Event<> OnSceneStartedLoading;
  engine::Event<> OnSceneUnloading;
  engine::Event<> OnSceneLoaded;
  engine::Event<> OnSceneUnLoaded;
  SceneEvent OnSceneInfo;
  bool loadingInProgress = false;

  // Unloads the open level scene and loads `scene`; ignored while another load runs.
  void LoadScene(std::string scene);
  void UnloadScene(std::string sceneName);
  // The build index of the first scene whose path contains `name`; 2 when none does.
  [[nodiscard]] int GetScene(const std::string& name) const;
  [[nodiscard]] engine::SceneHandle GetCurrentScene(const std::string& name) const;
  [[nodiscard]] engine::SceneHandle GetCurrentScene(int index) const;

 private:
  engine::Routine LoadSceneCo(std::string sceneName);
  engine::Routine UnloadSceneCo(engine::SceneHandle scene);
};
