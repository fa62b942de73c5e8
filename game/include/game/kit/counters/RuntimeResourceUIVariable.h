#pragma once
#include <engine/DataAsset.h>
#include <engine/Event.h>
#include <engine/Math.h>
#include <engine/Ref.h>

namespace Tillwork {
class ResourceUI;
}

namespace Tillwork::DataAssets {

// Where the live interface counter of a resource is found: the counter registers itself here
// while it is enabled, and whatever sends the resource flying to the interface looks it up here.
// The level scene and the interface scene meet through this asset, which belongs to neither.
class RuntimeResourceUIVariable : public engine::DataAsset {
 public:
  engine::Ref<ResourceUI> _initialValue;  // none unless set in code: counters register themselves

  // Raised with the world point where one unit of the resource reached its owner, so that the
  // interface can fly a coin from there to the counter. Nobody listening: the counter simply
  // shows the new value.
  engine::Action<engine::Vec3> ResourceArrived;

  [[nodiscard]] ResourceUI* RuntimeValue() const;
  void SetRuntimeValue(ResourceUI* counter);
  void ResetState();
  void OnAssetLoaded() override { ResetState(); }

 private:
  engine::Ref<ResourceUI> _runtimeValue;
};

}  // namespace Tillwork::DataAssets
