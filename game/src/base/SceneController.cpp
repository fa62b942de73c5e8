#include "game/base/SceneController.h"

#include <engine/Log.h>
#include <engine/SceneManager.h>

using engine::SceneHandle;

void SceneController::LoadScene(std::string scene) {
  if (loadingInProgress) return;  // dropped, not queued
  StartRoutine(LoadSceneCo(std::move(scene)));
}

engine::Routine SceneController::LoadSceneCo(std::string sceneName) {
  engine::SceneManager& scenes = GetWorld().Scenes();
  loadingInProgress = true;
  co_await engine::Wait{2.f};

  // Any open level scene goes first; an open test scene redirects every level load to "Test".
  for (size_t i = 0; i < scenes.SceneCount(); ++i) {
    engine::Scene* s = scenes.GetSceneAt(i);
    if (s->Name().find("Level") != std::string::npos) {
      co_await UnloadSceneCo(s->Handle());
    } else if (s->Name().find("Test") != std::string::npos) {
      sceneName = "Test";
    }
  }

  OnSceneStartedLoading.Invoke();
  auto op = scenes.LoadSceneAsync(sceneName);
  // The closure owns nothing (g++ 12 destroys an owning lambda temporary of a co_await
  // expression twice); `op` itself stays in the routine's frame until the wait is over.
  co_await engine::WaitUntil{[o = op.get()] { return o->isDone; }};

  engine::Scene* loaded = scenes.GetSceneByName(sceneName);
  if (!loaded) {
    // Not a scene of the build, or broken data (already logged): stay usable for the next load.
    engine::Log::Error("SceneController: scene \"" + sceneName + "\" could not be loaded");
    loadingInProgress = false;
    co_return;
  }
  const SceneHandle handle = loaded->Handle();
  if (sceneName.find("Level") != std::string::npos || sceneName.find("Test") != std::string::npos) {
    scenes.SetActiveScene(handle);
    co_await engine::Wait{0.2f};
    // A mark on the log for whoever watches a run from outside (its restorers have run).
    engine::Log::Info("level scene \"" + sceneName + "\" is up");
    OnSceneLoaded.Invoke();
    OnSceneInfo.Invoke(handle, true);
    loadingInProgress = false;
  } else {
    OnSceneInfo.Invoke(handle, true);
    loadingInProgress = false;
  }
}

engine::Routine SceneController::UnloadSceneCo(SceneHandle scene) {
  engine::SceneManager& scenes = GetWorld().Scenes();
  OnSceneInfo.Invoke(scene, false);
  engine::Scene* s = scenes.Get(scene);
  if (s) {
    auto op = s->BuildIndex() >= 0 ? scenes.UnloadSceneAsync(s->BuildIndex())
                                   : scenes.UnloadSceneAsync(scene);
    co_await engine::WaitUntil{[o = op.get()] { return o->isDone; }};  // not owning: see above
  }
  OnSceneUnLoaded.Invoke();
}

void SceneController::UnloadScene(std::string sceneName) {
  engine::SceneManager& scenes = GetWorld().Scenes();
  engine::Scene* s = scenes.GetSceneByName(sceneName);
  if (!s) {
    engine::Log::Warning("SceneController: no loaded scene named \"" + sceneName + "\"");
    return;
  }
  OnSceneUnloading.Invoke();
  if (scenes.SceneCount() > 0) scenes.SetActiveScene(scenes.GetSceneAt(0)->Handle());
  StartRoutine(UnloadSceneCo(s->Handle()));
}

int SceneController::GetScene(const std::string& name) const {
  const auto& build = GetWorld().Scenes().BuildList();
  for (size_t i = 0; i < build.size(); ++i)
    if (build[i].path.find(name) != std::string::npos) return static_cast<int>(i);
  return 2;
}

SceneHandle SceneController::GetCurrentScene(const std::string& name) const {
  engine::Scene* s = GetWorld().Scenes().GetSceneByName(name);
  return s ? s->Handle() : SceneHandle{};
}

SceneHandle SceneController::GetCurrentScene(int index) const {
  engine::Scene* s = GetWorld().Scenes().GetSceneByBuildIndex(index);
  return s ? s->Handle() : SceneHandle{};
}
