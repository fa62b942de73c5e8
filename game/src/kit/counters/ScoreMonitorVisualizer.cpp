/*
 * Turns a pickup into a marker flight and adds its amount to the resource when that flight ends,
 * so the value trails the pickup by the flight.
 */
#include "game/kit/counters/ScoreMonitorVisualizer.h"

#include <engine/Object.h>
#include <engine/World.h>
#include <engine/ui/Camera.h>

#include "game/kit/counters/ScoreMovable.h"
#include "game/kit/pools/ScoreMovablePoolerSO.h"

namespace Tillwork::DataAssets {

void ScoreMonitorVisualizer::PlayVisualization(const engine::Vec3& pickedItemWorldPos,
                                               int resourceAmount) {
  engine::World* world = GetWorld();
  engine::Camera* cam = _camMain.Get();
  if ((!cam || cam->GetObject().IsDestroyed()) && world) {
    cam = engine::Camera::Main(*world);
    _camMain = cam;
  }
  ScoreMovable* marker = _scoreMovablePool ? _scoreMovablePool->TakeFromPool() : nullptr;
  if (!marker) {  // nothing to fly: the amount is credited at once
    OnMoveSequenceEnded(resourceAmount);
    return;
  }
  // Counted before the call: with no counter registered the marker runs the callback inside it,
  // and the decrement must follow its increment.
  ++inFlight_;
  marker->PlayMoveSequenceFromWorldToUI(
      _scoreUIParentObject, cam, pickedItemWorldPos, _visualizationDuration, _scoreMovablePool,
      [this](int amount) {
        --inFlight_;
        OnMoveSequenceEnded(amount);
      },
      resourceAmount);
}

// Reads the value at landing time, so overlapping flights add up.
void ScoreMonitorVisualizer::OnMoveSequenceEnded(int amount) {
  if (_resource) _resource->SetRuntimeValue(_resource->RuntimeValue() + amount);
}

}  // namespace Tillwork::DataAssets
