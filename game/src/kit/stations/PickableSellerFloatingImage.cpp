/*
 * Settles a thrown item's sale through the score visualizer: a landed item starts a marker from
 * its spot, while an unlanded one reports its value at once.
 */
#include "game/kit/stations/PickableSellerFloatingImage.h"

#include <engine/Object.h>
#include <engine/Transform.h>

#include "game/kit/counters/ScoreMonitorVisualizer.h"
#include "game/kit/pickables/Pickable.h"

namespace Tillwork {

// Value and position are read before the release, after which the item belongs to its pool again.
void PickableSellerFloatingImage::OnJump(Pickables::Pickable& pickable) {
  const int value = pickable.GetSellValue();
  const engine::Vec3 landed = pickable.GetTransform().Position();  // where the marker starts
  pickable.ReleasePool();
  if (_scoreMonitorVisualizer) _scoreMonitorVisualizer->PlayVisualization(landed, value);
}

void PickableSellerFloatingImage::CreditUnlanded(int value) {
  if (_scoreMonitorVisualizer) _scoreMonitorVisualizer->OnMoveSequenceEnded(value);
}

}  // namespace Tillwork
