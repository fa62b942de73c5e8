#pragma once
#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Ref.h>

namespace engine {
class FollowCamera;
}
namespace Tillwork::LevelGeneration {
class LevelGenerator;
}

// Makes the side corridor a stage of play. The corridor lies outside the store's walls, so the
// player is put on its first tile when it is built, and the camera follows unclamped while it
// stands. Building it opens a new stage; reaching its end succeeds the stage (a hazard fails
// it). The end panels' return to the store tears a standing corridor down, and a corridor torn
// down by its start portal puts the player back on the store floor.
//
// Counts the visits for the reports ("corridorVisits").
class SideCorridor : public engine::Component {
 public:
  Tillwork::LevelGeneration::LevelGenerator* generator = nullptr;  // the asset database's
  engine::Ref<engine::Object> arrivalPoint;        // where the player lands in the corridor
  engine::Vec3 storeFloorPoint{0.f};               // where the player comes back to (world)
  engine::Ref<engine::FollowCamera> followCamera;  // unclamped while the corridor stands

  int visits = 0;  // run time

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBuilt();
  void OnEndReached();
  void OnDestroyed();
  void OnReturnToStore(bool success);
  [[nodiscard]] engine::Object* Player() const;

  bool clampWas_ = false;
  bool ended_ = false;  // the corridor's end was reached: the portal has moved the player
};
