#pragma once
#include <engine/Component.h>
#include <engine/InplaceFunction.h>
#include <engine/Math.h>
#include <engine/Ref.h>
#include <engine/Sequence.h>

namespace engine {
class Camera;
}

namespace Tillwork {

class ResourceUI;
namespace DataAssets {
class RuntimeResourceUIVariable;
}
namespace Pools {
class ScoreMovablePoolerSO;
}

// A marker on the interface that flies from where something showed in the world to a resource's
// counter: out to a random point near its start while it grows, then into the counter while it
// shrinks; on arrival the counter punches and the completion action is told the amount.
//
// The amount is handed on however the flight ends: on arrival, or when the flight is cut short
// (the marker or the counter went away, its tweens were killed), so what it carries is never lost.
class ScoreMovable : public engine::Component {
 public:
  using SequenceEnded = engine::InplaceFunction<void(int)>;
  static constexpr float kScatter = 100.f;  // canvas pixels, radius of the first hop

  // Starts a flight of `visualizationDuration` × 1.5 seconds from `startingWorldPos` (seen by
  // `cam`) to the counter registered in `scoreUIParentObject`; the marker goes back to `smPool`
  // when it ends. The variable, camera and pool are shared and not owned. With no counter
  // registered the amount is handed on at once and the marker goes straight back.
  void PlayMoveSequenceFromWorldToUI(DataAssets::RuntimeResourceUIVariable* scoreUIParentObject,
                                     const engine::Camera* cam,
                                     const engine::Vec3& startingWorldPos,
                                     float visualizationDuration,
                                     Pools::ScoreMovablePoolerSO* smPool,
                                     SequenceEnded onSequenceEnded, int resourceAmount);

  [[nodiscard]] bool Flying() const { return live_; }

  void OnDestroy() override;

 private:
  void End(bool arrived);

  engine::Sequence sequence_;
  SequenceEnded onEnded_;
  Pools::ScoreMovablePoolerSO* pool_ = nullptr;
  engine::Ref<ResourceUI> counter_;
  int amount_ = 0;
  bool live_ = false;
  unsigned generation_ = 0;
};

}  // namespace Tillwork
