#pragma once
#include <functional>
#include <vector>

#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Ref.h>
#include <engine/Tween.h>
#include <engine/ui/Canvas.h>

#include "game/kit/counters/ResourceUI.h"
#include "game/kit/counters/RuntimeResourceUIVariable.h"

// Coins on the interface: when something is collected in the world, a coin image (a "CoinImage"
// clone of the keyed pool) appears where it shows on the screen and flies to its counter.
//   - a gem (EventManager::OnGemCollected) flies to GemImageTarget; the collectable counted its
//     coin in the "Coin" preference already, so the landing only ends the reaction (one gem,
//     one coin);
//   - a money item reaching the player (_moneyCounter's ResourceArrived) flies to the money
//     counter, whose number counts up and whose icon punches as each coin lands. The money itself
//     was counted when the item arrived; a coin that cannot fly (no clone, no counter) or is cut
//     short still counts on the counter, so the number always ends at the value.
// Flights are kept in a table of slots reused from one coin to the next, so that once warm a
// coin makes nothing but its tween (from the tween pool).
class CoinWorldToUIConverter : public engine::Component {
 public:
  static constexpr float GEM_MOVEMENT_DURATION = 0.65f;  // seconds, world point to counter
  static constexpr const char* kCoinImageId = "CoinImage";

  engine::Ref<engine::Object> GemImageTarget;  // the gem counter's icon
  engine::Ref<engine::Canvas> Canvas;          // the canvas coins are drawn on
  Tillwork::DataAssets::RuntimeResourceUIVariable* _moneyCounter = nullptr;  // none: no money coins

  void OnEnable() override;
  void OnDisable() override;

  // Where a world point shows on the canvas, as a world position under the canvas (screen pixels
  // for a screen-space canvas). False when no camera sees the point.
  [[nodiscard]] bool WorldToCanvas(const engine::Vec3& world, engine::Vec3& onCanvas) const;

  [[nodiscard]] int FlightsInAir() const;

 private:
  struct Flight {
    engine::Ref<engine::Object> clone;
    engine::Tween tween;
    engine::Ref<Tillwork::ResourceUI> counter;  // money flights
    std::function<void()> onCompleted;          // gem flights
    bool gem = false;
    bool live = false;
    bool ownsClone = false;  // false once the pool handed the clone to a newer flight
    unsigned generation = 0;
  };

  void OnGemCollected(engine::Vec3 position, std::function<void()> onCompleted);
  void OnMoneyArrived(engine::Vec3 position);
  // Flies a coin from `from` to `target`; false when no coin could be had.
  bool Fly(const engine::Vec3& from, engine::Object& target, Flight&& flight);
  void EndFlight(size_t slot, unsigned generation, bool landed);

  std::vector<Flight> flights_;
};
