#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <engine/Component.h>
#include <engine/Event.h>
#include <engine/Ref.h>
#include <engine/Routine.h>

#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pickables/PickableTypes.h"

namespace engine {
class AudioClip;
}

namespace Tillwork {

class InventoryManager;
namespace Pickables {
class Pickable;
}
namespace Pools {
class PickablePoolerSO;
}

// A zone that buys what a carrier inside it holds: one item at a time, at _sellRate items a
// second, each thrown onto the zone and sold when it lands (OnJump, which the variants fill in:
// credit at once with a rising label, or a marker that flies to the interface counter).
//
// Every item taken is sold exactly once: each throw has a slot in flights_, ended by the jump's
// completion (a landing) or by its kill (the item went away with its scene mid-air, or someone
// killed its tweens); a throw that does not land still credits its value, so no sale is lost.
class PickableSellerBase : public engine::Component {
 public:
  static constexpr size_t kKindCount =
      static_cast<size_t>(Pickables::PickableTypes::MMCHOCOLATE) + 1;

  DataAssets::SaveableRuntimeIntVariable* IncomeResource = nullptr;  // credited by the text seller
  float _jumpDuration = 0.4f;    // seconds, of the throw onto the zone
  float _jumpHeight = 1.f;       // height of that throw's hop
  float _sellRate = 4.f;         // items taken per second; must be > 0
  engine::RoutineHandle _cor;    // the sell routine of the last carrier to enter
  engine::Wait _waitForSeconds;  // 1 / _sellRate, made once on creation
  // The kinds bought, tried in this order; empty: whatever the carrier holds.
  std::vector<Pools::PickablePoolerSO*> _buys;
  // Only the player sells here: customers and employees walking through keep their goods.
  bool _playerOnly = false;
  engine::AudioClip* _saleSound = nullptr;  // each sale's one-shot; shared asset, optional

  // Items sold (landed or credited without landing), by kind. Run-time counts, not data.
  std::array<int32_t, kKindCount> soldByKind{};
  // Raised as an item leaves a carrier for this zone, with the value it will credit.
  engine::Action<Pickables::Pickable&, int> ItemTaken;

  void Awake() override;
  // Ends the throws whose item went away mid-air (its tween then ends without a word).
  void Update() override;
  // Throws still in the air when the zone goes are sold all the same.
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  [[nodiscard]] engine::Routine CollectFromPlayer(engine::Ref<InventoryManager> inventoryManager);
  // Whether this zone buys from `carrier` at all.
  [[nodiscard]] bool Accepts(const InventoryManager& carrier) const;
  // Throws still in the air.
  [[nodiscard]] int InFlight() const;
  [[nodiscard]] int SoldCount() const;

 protected:
  // A sold item has landed on the zone: it is the variant's to release and credit.
  virtual void OnJump(Pickables::Pickable& pickable) = 0;
  // A sold item that never landed (gone mid-air): its value is credited all the same.
  virtual void CreditUnlanded(int value) = 0;

 private:
  struct Flight {
    engine::Ref<Pickables::Pickable> item;
    int value = 0;
    Pickables::PickableTypes kind = Pickables::PickableTypes::COCAOSEED;
    bool live = false;
    unsigned generation = 0;
  };
  // The next item the carrier sells here; false when it holds none this zone buys.
  [[nodiscard]] bool TakeFrom(InventoryManager& carrier, Pickables::Pickable*& item);
  void PlaySequence(Pickables::Pickable& item);
  void EndFlight(size_t slot, unsigned generation, bool landed);

  std::vector<Flight> flights_;
};

}  // namespace Tillwork
