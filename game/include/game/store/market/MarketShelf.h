#pragma once
#include <cstdint>

#include <engine/Label.h>
#include <engine/Ref.h>

namespace engine {
class World;
}

#include "game/store/market/PickableMarketShelfBase.h"

// The store's shelf: places items into slots by a short flight, hands items to customers slot by
// slot, answers employees looking for a shelf of their kind and shows its stock as "filled/total".
class MarketShelf : public PickableMarketShelfBase {
 public:
  Tillwork::Pools::PickablePoolerSO* neededPickablePool = nullptr;  // employees match this kind
  engine::Ref<engine::Label> shelfStockUI;                          // the stock text, optional
  int32_t totalShelvesInMarket = 0;  // the number of slots, at the first frame

  static constexpr float kPlaceSeconds = 0.5f;  // flight of an item into its slot

  // Starts customer traffic whenever a shelf becomes enabled; the customer manager installs it.
  // Empty (nothing happens) while the level has no customer manager.
  static inline void (*StartCustomerTraffic)(engine::World& world) = nullptr;

  [[nodiscard]] bool CanPlaceInMarket() const;
  [[nodiscard]] bool CheckForAI(Tillwork::Pools::PickablePoolerSO* pickablePoolerSo) const;
  [[nodiscard]] int32_t CountOfAvailableShelf() const;
  // The first occupied slot whose item still exists, or null; the caller clears it.
  [[nodiscard]] ShelfSlot* GiveCustomerItem();
  void OnJump(Tillwork::Pickables::Pickable& pickable) override;

  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
};
