#pragma once
#include <engine/Ref.h>

#include "game/kit/stations/PickableSellerBase.h"

namespace engine {
class Camera;
}

namespace Tillwork {

namespace Pools {
class TextPoolerSO;
}

// A seller that credits IncomeResource the moment an item lands and shows the value as a label
// that rises and drifts above the zone, facing the screen, then goes back to its pool.
class PickableSellerFloatingText : public PickableSellerBase {
 public:
  Pools::TextPoolerSO* _textPooler = nullptr;  // the value labels
  float _feedbackXRandomRange = 0.5f;          // half-width of a label's sideways drift
  float _feedbackUpMovementDistance = 1.5f;    // how far a label rises
  float _feedbackShownDuration = 0.8f;         // seconds of the rise
  engine::Ref<engine::Camera> _camera;         // the main camera, found at the first frame

  void Start() override;

 protected:
  void OnJump(Pickables::Pickable& pickable) override;
  void CreditUnlanded(int value) override;

 private:
  void Credit(int value);
  void ShowLabel(int value);
};

}  // namespace Tillwork
