#include "game/base/pooling/PoolObject.h"

#include <engine/Object.h>

#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"
#include "game/base/pooling/PoolingSystem.h"

void PoolObject::Awake() {
  // The scale is recorded whether or not the managers exist: the pool puts it back on every
  // take-back, and an unrecorded scale would squash the clone.
  initScale = GetTransform().LocalScale();
  if (!Managers::Instance(GetWorld())) return;
  if (LevelManager* level = LevelManager::Instance(GetWorld()))
    level->OnLevelFinish.Add(this, &PoolObject::ReturnUnderPool);
  if (SceneController* scenes = SceneController::Instance(GetWorld()))
    scenes->OnSceneStartedLoading.Add(this, &PoolObject::ReturnToPool);
  subscribed_ = true;
}

void PoolObject::OnDestroy() {
  if (!subscribed_) return;
  if (LevelManager* level = LevelManager::Instance(GetWorld()))
    level->OnLevelFinish.Remove(this, &PoolObject::ReturnUnderPool);
  if (SceneController* scenes = SceneController::Instance(GetWorld()))
    scenes->OnSceneStartedLoading.Remove(this, &PoolObject::ReturnToPool);
}

void PoolObject::ReturnUnderPool() {
  if (PoolingSystem* pool = PoolingSystem::Instance(GetWorld()))
    GetObject().SetParent(&pool->GetObject(), true);
}

void PoolObject::ReturnToPool() {
  if (PoolingSystem* pool = PoolingSystem::Instance(GetWorld())) pool->DestroyAPS(&GetObject());
}
