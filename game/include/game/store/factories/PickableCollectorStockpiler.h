#pragma once
#include <engine/audio/AudioClip.h>
// A stockpiler machine: carriers standing in its volume feed it one input per
// `_stockpileEveryXSec` onto its input pile; its production animation, running while
// "canProduce" is on, converts the top input at each production moment into one output, either
// dropped at the outlet for physics to push (ModifyInstantiate) or jumped onto the output pile
// (ModifyItem). An output zone hands the outputs out from spawnedPickables.
//
// The flag: each intake attempt that finds an input schedules "on" `_modifyingTimePerItem` later;
// every frame on which the input pile is empty while the flag is on schedules "off"
// `stopMachineAfterXSeconds` later, so the first of them sets when the machine stops. Scheduled
// calls are never cancelled, but an "off" that finds inputs waiting does nothing: a machine never
// stops with work in its hopper.
#include <cstdint>
#include <vector>

#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/Ref.h>

#include "game/kit/stations/IUpgradable.h"
#include "game/kit/stations/PickableCollectorBase.h"

namespace engine {
class Animator;
}

namespace Tillwork::Pickables {

class PickableCollectorStockpilerRuleset;

class PickableCollectorStockpiler : public PickableCollectorBase, public IUpgradable {
 public:
  PickableCollectorStockpilerRuleset* _ruleset = nullptr;  // shared asset: input and output kinds
  engine::Ref<engine::Object> _modifiedStockpilePoint;     // the outlet; pivot of the output pile
  engine::Ref<engine::Object> _unmodifiedStockpilePoint;   // pivot of the input pile
  float _modifyingTimePerItem = 0.f;          // seconds from an intake to "canProduce" on (0 to 10)
  float _stockpileEveryXSec = 0.f;            // seconds, at least, between two intakes
  engine::Ref<engine::Object> modifyMovePos;  // where a consumed input jumps before it vanishes
  engine::Ref<engine::Object> modifiedMovePos;  // where an output of ModifyItem starts its jump
  float stopMachineAfterXSeconds = 0.f;  // seconds from an empty input pile to "canProduce" off
  engine::Ref<engine::Animator> machineAnimator;  // carries the bool "canProduce"
  engine::Ref<engine::Label> factoryCapacityTxt;  // "waiting/capacity"; optional
  engine::AudioClip* dropSound = nullptr;  // an input taken onto the pile; shared asset, optional
  engine::AudioClip* produceSound = nullptr;  // an output made; shared asset, optional
  // Inputs taken and not yet converted, last in first out (back() is the top).
  std::vector<engine::Ref<Pickable>> _unmodifiedItems;
  float _currentStockpilingTimer = 0.f;  // seconds since the last intake, shared by all carriers
  int32_t _workSpeedMultiplier = 0;      // raised by Upgrade; no timing reads it
  int32_t currentStockpiledAmount = 0;   // inputs waiting, as the label shows them

  static constexpr const char* kCanProduce = "canProduce";
  static constexpr float kConsumeSeconds = 0.3f;  // the consumed input's jump to modifyMovePos
  static constexpr float kGrowSeconds = 0.3f;     // an output of ModifyItem grows back to its scale

  // The input pile holds the grid's capacity or more.
  [[nodiscard]] bool IsUnmodifiedItemCapacityFull() const;
  [[nodiscard]] Pools::PickablePoolerSO* GetPool() override;
  // The intake from one carrier standing in the volume, every frame until stopped.
  [[nodiscard]] engine::Routine CollectFromPlayer(engine::Ref<InventoryManager> inventory) override;
  // One intake from an employee that has arrived; ignores the interval, and a full pile delays
  // it one frame without refusing it.
  [[nodiscard]] engine::Routine CollectFromAI(engine::Ref<InventoryManager> inventory);
  // One conversion, the output at the outlet with its physics on; lowers the waiting count.
  void ModifyInstantiate();
  // One conversion, the output jumped onto the output pile with its physics off; lowers the
  // waiting count too, so the label keeps showing what waits.
  void ModifyItem();
  void UpdateUIText();
  void Upgrade() override { ++_workSpeedMultiplier; }

  void Awake() override;
  void Update() override;

 private:
  // Takes one input from `carrier` onto the input pile; false when it gave none.
  bool TakeInput(InventoryManager& carrier);
  void ScheduleCanProduce(bool on, float seconds);
  // Pops the top input that still exists; null when none waits.
  [[nodiscard]] Pickable* PopInput();
  // Sends `input` to vanish at modifyMovePos and takes its output where it stood; null when the
  // output pool gave none (the input still goes back to its pool).
  [[nodiscard]] Pickable* ApplyModifying(Pickable& input);
  // The start of either conversion: one waiting input less (and on the label), the top input
  // turned into its output; null when nothing waits or no output came.
  [[nodiscard]] Pickable* ConvertTopInput();
};

}  // namespace Tillwork::Pickables
