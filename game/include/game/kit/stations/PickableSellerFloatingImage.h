#pragma once
#include "game/kit/stations/PickableSellerBase.h"

namespace Tillwork {

namespace DataAssets {
class ScoreMonitorVisualizer;
}

// A seller whose landed items send a marker to the resource's counter on the interface; the
// visualizer credits the value when the marker arrives (1.5 × its duration after the landing).
class PickableSellerFloatingImage : public PickableSellerBase {
 public:
  DataAssets::ScoreMonitorVisualizer* _scoreMonitorVisualizer = nullptr;  // shared asset, not owned

 protected:
  void OnJump(Pickables::Pickable& pickable) override;
  void CreditUnlanded(int value) override;
};

}  // namespace Tillwork
