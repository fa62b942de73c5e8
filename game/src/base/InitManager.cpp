#include "game/base/InitManager.h"

#include <engine/SceneManager.h>

#include "game/base/LevelManager.h"

void InitManager::Start() {
  GetWorld().GetTime().targetFrameRate = 60;
  DelayedCall(0.5f, [this] { LoadMenuScene(); });
}

void InitManager::LoadMenuScene() { StartRoutine(LoadMenuSceneCo()); }

engine::Routine InitManager::LoadMenuSceneCo() {
  auto op = GetWorld().Scenes().LoadSceneAsync("UI");
  // The closure owns nothing (g++ 12 destroys an owning lambda temporary of a co_await
  // expression twice); `op` itself stays in the routine's frame until the wait is over.
  co_await engine::WaitUntil{[o = op.get()] { return o->isDone; }};
  if (LevelManager* levels = LevelManager::Instance(GetWorld()))
    levels->LoadLastLevel();
  else
    engine::Log::Error("InitManager: no LevelManager to load the level");
  GetWorld().Destroy(&GetObject());
}
