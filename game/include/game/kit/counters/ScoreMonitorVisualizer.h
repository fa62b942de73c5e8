#pragma once
#include <engine/DataAsset.h>
#include <engine/Math.h>
#include <engine/Ref.h>

#include "game/kit/SaveableRuntimeIntVariable.h"

namespace engine {
class Camera;
}

namespace Tillwork {
namespace Pools {
class ScoreMovablePoolerSO;
}

namespace DataAssets {

class RuntimeResourceUIVariable;

// Starts the marker flights of one resource: a marker from its pool flies from a world point to
// the counter registered in _scoreUIParentObject, and the amount is credited to _resource when
// it arrives. Shared by every seller that shows its sales this way; the pool, variable and
// resource are shared assets, not owned.
class ScoreMonitorVisualizer : public engine::DataAsset {
 public:
  Pools::ScoreMovablePoolerSO* _scoreMovablePool = nullptr;
  RuntimeResourceUIVariable* _scoreUIParentObject = nullptr;
  SaveableRuntimeIntVariable* _resource = nullptr;
  float _visualizationDuration = 0.6f;   // seconds; a flight lasts 1.5 times this
  engine::Ref<engine::Camera> _camMain;  // the main camera, found again when gone

  // One marker flight from `pickedItemWorldPos` carrying `resourceAmount`. Without a marker to
  // fly (no pool, or a misconfigured one) the amount is credited at once.
  void PlayVisualization(const engine::Vec3& pickedItemWorldPos, int resourceAmount);
  void OnMoveSequenceEnded(int amount);

  // Markers set off and not yet arrived (credited).
  [[nodiscard]] int InFlight() const { return inFlight_; }
  void OnAssetLoaded() override { inFlight_ = 0; }

 private:
  int inFlight_ = 0;
};

}  // namespace DataAssets
}  // namespace Tillwork
