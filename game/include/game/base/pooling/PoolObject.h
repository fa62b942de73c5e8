#pragma once
#include <engine/Component.h>
#include <engine/Math.h>

// On a pooled clone: remembers the clone's scale and sends the clone back to the pool before a
// new scene starts loading (so that nothing pooled is lost with the scene its user put it in).
class PoolObject : public engine::Component {
 public:
  engine::Vec3 initScale{1.f};  // the clone's local scale when it was first activated

  void Awake() override;
  void OnDestroy() override;

 private:
  void ReturnUnderPool();  // the level finished: back under the pool's object, still showing
  void ReturnToPool();     // a scene starts loading: taken back
  bool subscribed_ = false;
};
