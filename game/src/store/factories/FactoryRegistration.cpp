/*
 * Describes the factory machines to the engine's type registry and supplies the checks that find
 * faults in their data. There are two families: stockpilers, which turn one input into one output,
 * and multiple-condition machines, which follow a recipe of several input kinds. Each family has a
 * recipe asset, a machine component and a small link component through which the production
 * animation calls the machine. The check functions return a message describing the first fault
 * they meet, or an empty string when there is none.
 */
#include "game/store/factories/FactoryRegistration.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include <engine/Label.h>
#include <engine/Object.h>
#include <engine/TypeRegistry.h>
#include <engine/animation/Animator.h>
#include <engine/animation/AnimatorController.h>

#include "game/kit/pickables/PickableTypes.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/store/factories/Factory.h"
#include "game/store/factories/FactoryAI.h"
#include "game/store/factories/FactoryMultipleCondition.h"
#include "game/store/factories/MultipleConditionMonitor.h"
#include "game/store/factories/PickableCollectorMultipleCondition.h"
#include "game/store/factories/PickableCollectorMultipleConditionRuleset.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"
#include "game/store/factories/ProductionCheck.h"
#include "game/store/factories/TypeCountPair.h"
#include "game/store/market/MarketShelf.h"

using namespace Tillwork;
using namespace Tillwork::Pickables;

namespace {

// The calls accepted as a stockpiler's production event, each paired with the component type that
// has the method. Factory.ModifyItem only forwards to ModifyInstantiate, so the first and third
// entries give the same conversion at the outlet, while the second sends the output onto the pile.
// Renaming one of these methods means changing its text here too.
constexpr ProductionCall kStockpilerCalls[] = {
    {"Factory.ModifyItem", &Has<Factory>},
    {"PickableCollectorStockpiler.ModifyItem", &Has<PickableCollectorStockpiler>},
    {"PickableCollectorStockpiler.ModifyInstantiate", &Has<PickableCollectorStockpiler>},
};
// The same list for multiple-condition machines. Both entries end in ProduceOutput, the first by
// way of the link component on the animator's object.
constexpr ProductionCall kMultipleConditionCalls[] = {
    {"FactoryMultipleCondition.ModifyItem", &Has<FactoryMultipleCondition>},
    {"PickableCollectorMultipleCondition.ProduceOutput", &Has<PickableCollectorMultipleCondition>},
};

// Spells each kind exactly as its enumerator, so a message can be matched with the data. The
// switch has no default, which lets a compiler warn when a new kind is added without a name here.
const char* KindName(PickableTypes k) {
  switch (k) {
    case PickableTypes::COCAOSEED:
      return "COCAOSEED";
    case PickableTypes::CHOCALATEPACKAGE:
      return "CHOCALATEPACKAGE";
    case PickableTypes::HERSHEYKISSES:
      return "HERSHEYKISSES";
    case PickableTypes::HAZELNUT:
      return "HAZELNUT";
    case PickableTypes::FERREROROCHER:
      return "FERREROROCHER";
    case PickableTypes::CHOCALATECOOKIE:
      return "CHOCALATECOOKIE";
    case PickableTypes::MMCHOCOLATE:
      return "MMCHOCOLATE";
  }
  // Reached only for a value that is none of the cases above, so the message still has text to
  // show.
  return "an unknown kind";
}

// The recipe's kinds: the producer has an entry only for bars (packages) and hazelnuts, and
// every kind is listed once.
std::string RecipeFault(const PickableCollectorMultipleConditionRuleset& r) {
  // Stops at the first faulty entry, so a recipe with two faults shows the second only after the
  // first is corrected. An empty list passes here, because the NotEmpty limit on the field covers
  // it.
  for (size_t i = 0; i < r.TypeCountPairs.size(); ++i) {
    const Pools::PickablePoolerSO* pool = r.TypeCountPairs[i].PickablePooler;
    if (!pool) continue;  // the entry's own limit reports it
    // Built before both tests so that their messages open alike: a pool named Nuts at index 1
    // gives entry 1 ("Nuts").
    const std::string entry = "entry " + std::to_string(i) + " (\"" + pool->AssetName() + "\")";
    // Looks only at earlier entries, so a repeated pair is reported once, at its later place: for
    // pools A, B, A the message says that entry 2 repeats entry 0. Pools are compared by pointer,
    // and an earlier empty entry cannot match because pool is not null here.
    for (size_t j = 0; j < i; ++j)
      if (r.TypeCountPairs[j].PickablePooler == pool)
        return entry + " lists the same pool as entry " + std::to_string(j) +
               "; each kind is listed once";
    // The result of PeekKind is dropped, so this starting value decides the case where it writes
    // nothing: kind stays COCAOSEED and the entry is refused below.
    PickableTypes kind = PickableTypes::COCAOSEED;  // what a template that names none makes
    (void)pool->PeekKind(kind);
    // These two kinds correspond to the machine's two input points, UnmodifyTransform and
    // UnmodifyTransformSecondProduct. Accepting another kind here also calls for a place in the
    // producer for it to go.
    if (kind != PickableTypes::CHOCALATEPACKAGE && kind != PickableTypes::HAZELNUT)
      return entry + " holds items of kind " + KindName(kind) +
             "; the producer has entries only for CHOCALATEPACKAGE and HAZELNUT";
  }
  return {};
}

// The jump into a pile ends well before the next intake or the flag it leads to.
std::string JumpFault(const PickableCollectorStockpiler& s) {
  // The smaller time decides, since the jump has to finish before whichever event comes first, and
  // the factor keeps a tenth of that time spare. With 0.5 s for _modifyingTimePerItem and 0.3 s
  // for _stockpileEveryXSec the limit is 0.27 s: a jump of 0.25 s passes and one of 0.3 s is
  // refused. Both times may be set to 0, and then only a jump of no length passes.
  const float limit = 0.9f * std::min(s._modifyingTimePerItem, s._stockpileEveryXSec);
  if (s.JumpDuration <= limit) return {};
  return "must be at most 0.9 × the smaller of _modifyingTimePerItem and _stockpileEveryXSec (" +
         SecondsText(limit) + "), got " + SecondsText(s.JumpDuration);
}

}  // namespace

// Each call in a chain applies to what was named just before it: Doc, Unit, Range, Min and
// Required after a Field belong to that field. A new field therefore goes in after the whole tail
// of the previous one, or it takes over limits meant for its neighbour.
void RegisterFactoryTypes(engine::TypeRegistry& r) {
  // Stockpilers: the piles, the timer, the count and the upgrade level are made at run time.
  r.Asset<PickableCollectorStockpilerRuleset>("PickableCollectorStockpilerRuleset")
      .Doc(
          "What a stockpiler machine turns into what: one item of the input kind into one of the "
          "output kind.")
      .Field("InputPoolerSO", &PickableCollectorStockpilerRuleset::InputPoolerSO)
      .Doc("The input kind, taken from carriers standing at the machine.")
      .Required()
      .Field("OutputPoolerSO", &PickableCollectorStockpilerRuleset::OutputPoolerSO)
      .Doc("The output kind; each conversion makes one item of it.")
      .Required();
  // The pools in _ruleset matter beyond the machine. Employees compare the input pool with their
  // cocaoPod to find the cocoa factory, and use the output pool to recognise carried products and
  // to find a shelf when the factory names none. JumpFault needs only this component's own numbers
  // and goes through Check, while the animator test follows a reference and goes through
  // CheckLinked.
  r.Component<PickableCollectorStockpiler>("PickableCollectorStockpiler")
      .Doc(
          "A factory machine: takes one input kind from carriers onto its input pile and, while "
          "its production animation runs, turns each input into one output.")
      .Base<PickableCollectorBase>()
      .Field("_ruleset", &PickableCollectorStockpiler::_ruleset)
      .Doc("What the machine takes and what it makes.")
      .Required()
      .Field("_modifiedStockpilePoint", &PickableCollectorStockpiler::_modifiedStockpilePoint)
      .Doc(
          "The outlet: where outputs appear, and the pivot of the output pile when they jump onto "
          "it (ModifyItem).")
      .Required()
      .Field("_unmodifiedStockpilePoint", &PickableCollectorStockpiler::_unmodifiedStockpilePoint)
      .Doc("The pivot of the input pile; the grid's capacity is how many inputs the machine holds.")
      .Required()
      .Field("_modifyingTimePerItem", &PickableCollectorStockpiler::_modifyingTimePerItem)
      .Unit("s")
      .Doc("Delay from an intake to the production animation starting (\"canProduce\" on).")
      .Range(0, 10)
      .Field("_stockpileEveryXSec", &PickableCollectorStockpiler::_stockpileEveryXSec)
      .Unit("s")
      .Doc(
          "Least time between two intakes from standing carriers, on one timer shared by all of "
          "them; an employee's delivery does not wait for it.")
      .Min(0)
      .Field("modifyMovePos", &PickableCollectorStockpiler::modifyMovePos)
      .Doc("Where a consumed input jumps before it vanishes.")
      .Required()
      .Field("modifiedMovePos", &PickableCollectorStockpiler::modifiedMovePos)
      .Doc("Where an output starts its jump onto the output pile (ModifyItem).")
      .Required()
      .Field("stopMachineAfterXSeconds", &PickableCollectorStockpiler::stopMachineAfterXSeconds)
      .Unit("s")
      .Doc(
          "Delay from the input pile running empty to the production animation stopping; a machine "
          "with inputs waiting never stops.")
      .Min(0)
      .Field("machineAnimator", &PickableCollectorStockpiler::machineAnimator)
      .Doc(
          "The production animation: runs while its bool \"canProduce\" is on; its production "
          "event calls Factory.ModifyItem, or this machine's ModifyInstantiate or ModifyItem.")
      .Required()
      .Field("factoryCapacityTxt", &PickableCollectorStockpiler::factoryCapacityTxt)
      .Doc("The label showing waiting inputs against capacity (3/20), or none.")
      .Field("dropSound", &PickableCollectorStockpiler::dropSound)
      .Doc("The sound of an input landing on the machine's pile, or none.")
      .Field("produceSound", &PickableCollectorStockpiler::produceSound)
      .Doc("The sound of the machine making an output, or none.")
      .Check("JumpDuration", &JumpFault)
      .CheckLinked("machineAnimator",
                   [](const PickableCollectorStockpiler& s) {
                     // The lambda is needed because ProductionFault takes an animator and a list
                     // of calls, while the check is handed the whole component.
                     return ProductionFault(s.machineAnimator.Get(), kStockpilerCalls);
                   })
      .Operation("ModifyInstantiate", &PickableCollectorStockpiler::ModifyInstantiate)
      .Doc(
          "One conversion: the top waiting input becomes an output at the outlet, which a "
          "product's own push then moves off.")
      .Operation("ModifyItem", &PickableCollectorStockpiler::ModifyItem)
      .Doc(
          "One conversion: the top waiting input becomes an output that jumps onto the output "
          "pile, its physics off.")
      .Operation("UpdateUIText", &PickableCollectorStockpiler::UpdateUIText)
      .Doc("Rewrites the capacity label.")
      .Operation("Upgrade", &PickableCollectorStockpiler::Upgrade)
      .Doc("Counts an upgrade; the machine's timing stays as set.");
  // FactoryCollectTransform is required because an employee's SetDestination ignores a null target
  // and would leave the worker on its previous path. MarketShelfToGo may stay empty:
  // Employee::ShelfOf then takes the first active shelf whose neededPickablePool is this factory's
  // output pool. While no such shelf is found, or the one found has no room, employees skip the
  // factory when they look for work.
  r.Component<Factory>("Factory")
      .Doc(
          "A factory's link to its production animation and to employees; sits on the animator's "
          "object.")
      .Field("_pickableCollectorStockpiler", &Factory::_pickableCollectorStockpiler)
      .Doc("The machine's stockpiler.")
      .Required()
      .Field("MarketShelfToGo", &Factory::MarketShelfToGo)
      .Doc("The shelf employees carry this factory's outputs to.")
      .Field("FactoryCollectTransform", &Factory::FactoryCollectTransform)
      .Doc("Where employees stand to deliver inputs and to collect outputs.")
      .Required()
      .Operation("ModifyItem", &Factory::ModifyItem)
      .Doc(
          "One conversion at the outlet (the stockpiler's ModifyInstantiate); the production event "
          "calls it.");
  // Employees read MarketShelfToGo and FactoryCollectTransform from Factory, so changing the
  // fields here does not redirect them.
  r.Component<FactoryAI>("FactoryAI")
      .Doc(
          "A designer's note of a factory's shelf and collection point; nothing reads it while "
          "playing.")
      .Field("MarketShelfToGo", &FactoryAI::MarketShelfToGo)
      .Doc("The shelf the factory's outputs go to; a note only.")
      .Field("FactoryCollectPoint", &FactoryAI::FactoryCollectPoint)
      .Doc("The factory's collection point; a note only.");

  // The multiple-condition producer: remaining counts and the output pile are made at run time.
  r.Struct<TypeCountPair>("TypeCountPair")
      .Doc("One input kind of a recipe and its quota.")
      .Field("PickablePooler", &TypeCountPair::PickablePooler)
      .Doc("The input kind: CHOCALATEPACKAGE or HAZELNUT.")
      .Required()
      .Field("Count", &TypeCountPair::Count)
      .Doc("How many items of the kind make up its quota.")
      .Min(1);
  // The order of TypeCountPairs carries meaning, because the monitor's labels follow it by
  // position. RecipeFault goes through CheckLinked since it looks inside the pools that the
  // entries refer to, not only at the recipe itself.
  r.Asset<PickableCollectorMultipleConditionRuleset>("PickableCollectorMultipleConditionRuleset")
      .Doc(
          "The recipe of a multiple-condition machine: its input kinds with their quotas, and what "
          "it makes.")
      .Field("TypeCountPairs", &PickableCollectorMultipleConditionRuleset::TypeCountPairs)
      .Doc("The input kinds, each once, in the order they are asked for and shown on the monitor.")
      .NotEmpty()
      .Field("OutputPooler", &PickableCollectorMultipleConditionRuleset::OutputPooler)
      .Doc("The output kind.")
      .Required()
      .CheckLinked("TypeCountPairs", &RecipeFault);
  // The name _stockpileEveryXSec means something else here than on a stockpiler: there it spaces
  // out intakes, while here it is the delay before the animation starts, which a stockpiler calls
  // _modifyingTimePerItem. Credits follow the rule given at amountToProduce: starting from 3, one
  // output leaves 1 and the animation goes on, and a second leaves -1 and stops it. From 0, two
  // used-up quotas pay for one output.
  r.Component<PickableCollectorMultipleCondition>("PickableCollectorMultipleCondition")
      .Doc(
          "A machine that needs several input kinds: a standing carrier gives one needed item per "
          "frame; each used-up quota earns a credit and restarts every count, each output spends "
          "two.")
      .Base<PickableCollectorBase>()
      .Field("Ruleset", &PickableCollectorMultipleCondition::Ruleset)
      .Doc("The recipe.")
      .Required()
      .Field("_modifiedStockpilePoint",
             &PickableCollectorMultipleCondition::_modifiedStockpilePoint)
      .Doc("Not used.")
      .Field("UnmodifyTransform", &PickableCollectorMultipleCondition::UnmodifyTransform)
      .Doc("Where CHOCALATEPACKAGE inputs fly in and vanish.")
      .Required()
      .Field("UnmodifyTransformSecondProduct",
             &PickableCollectorMultipleCondition::UnmodifyTransformSecondProduct)
      .Doc("Where HAZELNUT inputs fly in and vanish.")
      .Required()
      .Field("ModifyTransform", &PickableCollectorMultipleCondition::ModifyTransform)
      .Doc("Where each output appears.")
      .Required()
      .Field("produceSound", &PickableCollectorMultipleCondition::produceSound)
      .Doc("The sound of the machine making an output, or none.")
      .Field("machineAnimator", &PickableCollectorMultipleCondition::machineAnimator)
      .Doc(
          "The production animation: runs while its bool \"canProduce\" is on; its production "
          "event calls FactoryMultipleCondition.ModifyItem or this machine's ProduceOutput.")
      .Required()
      .Field("_stockpileEveryXSec", &PickableCollectorMultipleCondition::_stockpileEveryXSec)
      .Unit("s")
      .Doc("Delay from an intake to the production animation starting (\"canProduce\" on).")
      .Range(0, 20)
      .Field("_jumpHeight", &PickableCollectorMultipleCondition::_jumpHeight)
      .Unit("units")
      .Doc("Not used.")
      .Range(0, 20)
      .Field("amountToProduce", &PickableCollectorMultipleCondition::amountToProduce)
      .Doc(
          "Production credits at the start; each used-up quota adds one, each output spends two, "
          "and the animation stops at 0 or below.")
      .CheckLinked("machineAnimator",
                   [](const PickableCollectorMultipleCondition& m) {
                     // Uses the multiple-condition list, so the event names accepted for a
                     // stockpiler do not count for this machine.
                     return ProductionFault(m.machineAnimator.Get(), kMultipleConditionCalls);
                   })
      .Operation("ProduceOutput", &PickableCollectorMultipleCondition::ProduceOutput)
      .Doc(
          "One output at ModifyTransform, whatever the credits; spends two and stops the animation "
          "at 0 or below.")
      .Operation("ResetNeededResources", &PickableCollectorMultipleCondition::ResetNeededResources)
      .Doc("Sets every kind's remaining count back to its quota.");
  // Labels are matched by index: the first shows what is left of TypeCountPairs[0], the second of
  // TypeCountPairs[1]. Adding an entry to the recipe therefore needs another label here, and
  // reordering the recipe changes which kind each label counts.
  r.Component<MultipleConditionMonitor>("MultipleConditionMonitor")
      .Doc(
          "The labels over a multiple-condition machine: per input kind, how many items are still "
          "needed.")
      .Field("_pickableCollectorMultipleCondition",
             &MultipleConditionMonitor::_pickableCollectorMultipleCondition)
      .Doc("The machine shown; when unset, the one on this object or above it.")
      .Field("_itemCountTexts", &MultipleConditionMonitor::_itemCountTexts)
      .Doc(
          "One label per recipe entry, in its order; a different number logs an error and shows "
          "nothing.");
  // Despite its name, _pickableCollectorStockpiler refers here to a
  // PickableCollectorMultipleCondition, and ModifyItem calls its ProduceOutput. The link is
  // required because ModifyItem does nothing without it, so the animation would play and no output
  // would appear.
  r.Component<FactoryMultipleCondition>("FactoryMultipleCondition")
      .Doc(
          "A multiple-condition machine's link to its production animation; sits on the animator's "
          "object.")
      .Field("_pickableCollectorStockpiler",
             &FactoryMultipleCondition::_pickableCollectorStockpiler)
      .Doc("The machine's producer.")
      .Required()
      .Operation("ModifyItem", &FactoryMultipleCondition::ModifyItem)
      .Doc("One output (the producer's ProduceOutput); the production event calls it.");
}
