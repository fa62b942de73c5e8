#pragma once
#include <engine/Ease.h>
#include <engine/Math.h>
#include <engine/Transform.h>
#include <engine/Tween.h>
#include <engine/TweenManager.h>

#include "game/kit/JumpOrganizedData.h"
#include "game/kit/RowColumnHeight.h"

namespace Tillwork {

namespace Pickables {
class Pickable;
}

// The motions of the kit: grid placement, organised and free jumps, the shrinking endings of a
// trip, and the integer count-up of a payment. Fire and forget: every tween is killed when it
// completes, and killing an item's tweens cancels the callbacks still pending. Jump targets
// given as transforms are read once, when the call is made. Durations in seconds.
class ArcadeIdleHelper {
 public:
  ArcadeIdleHelper() = delete;

  // The cell of `currentIndex` as an offset in the pivot's local space (world units).
  [[nodiscard]] static engine::Vec3 GetPoint(int currentIndex,
                                             const RowColumnHeight& rowColumnHeight);

  // Jump (power 1, one hop) to the item's cell and turn to (0, 180, 0); the item keeps its parent.
  static void JumpOrganized(const JumpOrganizedData& jData);
  // The same; `tweenCallback` runs when the turn completes.
  static void JumpOrganized(const JumpOrganizedData& jData, engine::TweenCallback tweenCallback);
  // Cell fixed now, item placed at `startPos` now, the jump and turn 0.5 s later.
  static void JumpOrganizedPrePositionSet(const JumpOrganizedData& jData,
                                          const engine::Transform& startPos);

  // Counts an integer from `collectedResource` towards `requiredResource`, paying at most
  // `myResource`, over the share of `spendingSpeed` seconds that the target is of the price.
  // `onTweenUpdate` receives the current value on every update; the tween comes back through
  // `resourceSpendingTween`, run by `world`'s tweens. `requiredResource` must be > 0.
  static void SpendResource(engine::World& world, int requiredResource, int collectedResource,
                            int myResource, engine::Tween& resourceSpendingTween,
                            float spendingSpeed, engine::Ease resourceSpendEase,
                            engine::TweenManager::IntSetter onTweenUpdate);

  // Parented to `to` (world position kept), jumps to its origin and shrinks in 0.4 s, then
  // goes inactive; `onJumped` (may be empty) runs when the jump completes.
  static void SetParentAndJump(engine::Transform& transform, engine::Transform& to,
                               engine::TweenCallback onJumped = nullptr);

  // Free jumps of the world position (power 1, one hop, 1 s unless given).
  static engine::Tween Jump(engine::Transform& transform, const engine::Transform& targetPoint);
  static engine::Tween Jump(engine::Transform& transform, const engine::Transform& targetPoint,
                            float jumpPower, int numJumps, float duration);
  static void Jump(engine::Transform& transform, const engine::Transform& targetPoint,
                   float jumpPower, int numJumps, float duration, engine::TweenCallback onComplete);

  // Free jump, then DisappearSlowly.
  static void JumpToDisappearSlowly(engine::Transform& transform,
                                    const engine::Transform& targetPoint, float jumpPower,
                                    int numJumps, float duration);
  static void ShowSlowly(engine::Transform& transform, const engine::Vec3& targetScale,
                         float duration);
  // Shrinks to nearly nothing in 0.2 s, then inactive; no pool involved.
  static void DisappearSlowly(engine::Transform& transform);
  // Shrinks in 0.2 s, then ReleasePool (which restores the default scale).
  static void DisappearSlowlyToPool(Pickables::Pickable& pickable);
  // Jump to `movePos` (power 1, one hop), then DisappearSlowlyToPool.
  static void MoveThenDissappearSlowlyToPool(Pickables::Pickable& pickable,
                                             const engine::Transform& movePos, float moveDuration);
  // Free jump, then DisappearSlowlyToPool.
  static void JumpToDisappearIntoPool(Pickables::Pickable& pickable,
                                      const engine::Transform& targetPoint, float jumpPower,
                                      int numJumps, float duration);
  // The landing squash: the item flattens a little and springs back to its default scale in
  // kSquashSeconds. It is a tween of the item, so killing the item's tweens (a new flight, a
  // release) ends it, and however it ends the item is left at exactly its default scale.
  static void SquashOnLanding(Pickables::Pickable& pickable);
  static constexpr float kSquashSeconds = 0.2f;
  static constexpr float kSquashDepth = 0.22f;  // share of the height lost at the deepest point
  // Kills the transform's tweens without completing them.
  static void Clear(engine::Transform& transform);
};

}  // namespace Tillwork
