#include "game/store/props/CookieMachine.h"

#include <array>
#include <cstdio>

#include <engine/Label.h>
#include <engine/Transform.h>
#include <engine/animation/Animator.h>

#include "game/base/pooling/PooledSound.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"

namespace {
constexpr const char* kCanProduce = "canProduce";
}

void CookieMachine::Awake() {
  spawnedPickables.clear();
  spawnedPickables.reserve(kMaxWaiting);
  _animator = GetObject().GetComponent<engine::Animator>();
}

engine::Routine CookieMachine::CollectFromPlayer(
    engine::Ref<Tillwork::InventoryManager> /*inventoryManager*/) {
  co_await engine::NextFrame{};
}

void CookieMachine::Update() {
  // The label follows the pile, which output zones empty from outside: written on change only.
  if (engine::Label* label = capacityLabel.Get(); label && PileCount() != _shownCount) {
    _shownCount = PileCount();
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%d/%d", _shownCount, kMaxWaiting);
    label->SetText(text.data());
  }
  engine::Animator* animator = _animator.Get();
  if (!animator) return;
  // Written on change only: the animator warns once if its controller lacks the flag.
  const bool canProduce = PileCount() < kMaxWaiting;
  if (_flagWritten && canProduce == _canProduce) return;
  animator->SetBool(kCanProduce, canProduce);
  _canProduce = canProduce;
  _flagWritten = true;
}

void CookieMachine::SpawnCookie() {
  // 8 or fewer waiting: one more; the pile therefore tops out at 9.
  if (PileCount() >= kMaxWaiting || !_poolerSO) return;
  Tillwork::Pickables::Pickable* cookie = _poolerSO->TakeFromPool();
  if (!cookie) return;  // a misconfigured pool has logged already
  engine::Transform& t = cookie->GetTransform();
  const engine::Object* at = cookieSpawnTransform.Get();
  t.SetPosition(at ? at->GetTransform().Position() : GetTransform().Position());
  // No rotation: the push goes along the cookie's right, world -x, whatever way the machine faces.
  t.SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  spawnedPickables.emplace_back(cookie);
  PlayPooledSound(GetWorld(), produceSound);
}
