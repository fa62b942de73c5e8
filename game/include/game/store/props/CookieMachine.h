#pragma once
#include <engine/Object.h>
#include <engine/Ref.h>
#include <engine/audio/AudioClip.h>

#include "game/kit/stations/PickableCollectorBase.h"

namespace engine {
class Animator;
class Label;
}  // namespace engine

// A source that puts out one cookie at each production moment of its animation, up to
// kMaxWaiting on its pile; an output zone (a PickableSourceCollector) hands them out. Cookies
// appear at one spawn point and leave it by physics (see Cookie).
//
// While the pile has room the machine keeps its animator's "canProduce" on, so the production
// animation runs and reaches its moments; a full pile switches it off and the machine rests.
class CookieMachine : public Tillwork::PickableCollectorBase {
 public:
  // The pile stops growing once this many cookies wait: a moment with 8 or fewer adds one.
  static constexpr int kMaxWaiting = 9;

  Tillwork::Pools::PickablePoolerSO* _poolerSO = nullptr;  // the cookies; also GetPool()
  engine::Ref<engine::Object> cookieSpawnTransform;        // where cookies appear
  engine::Ref<engine::Label> capacityLabel;                // "waiting/9" over the machine, or none
  engine::AudioClip* produceSound = nullptr;               // a cookie made; shared asset, optional

  // The production moment, called by the machine's animation.
  void SpawnCookie();

  [[nodiscard]] Tillwork::Pools::PickablePoolerSO* GetPool() override { return _poolerSO; }
  // Moves nothing: waits one frame and ends (cookies leave through the output zone).
  [[nodiscard]] engine::Routine CollectFromPlayer(
      engine::Ref<Tillwork::InventoryManager> inventoryManager) override;

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Animator> _animator;  // on this object; found on creation, may be none
  bool _flagWritten = false;                // "canProduce" has been written at least once
  bool _canProduce = false;                 // its value as last written
  int _shownCount = -1;                     // the count the label shows
};
