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
#include "game/store/factories/TypeCountPair.h"
#include "game/store/market/MarketShelf.h"

using namespace Tillwork;
using namespace Tillwork::Pickables;

namespace {

// An operation a production animation may call at its production moment, and whether the
// animator's object has the component the call lands on (events call the first component of
// their type on the animator's own object).
struct ProductionCall {
  std::string_view call;
  bool (*present)(const engine::Object&);
};

template <class T>
bool Has(const engine::Object& o) {
  return o.GetComponent<T>() != nullptr;
}

std::string Seconds(float s) {
  std::string t = std::to_string(s);
  while (t.size() > 1 && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t + " s";
}

// What keeps `animator` from being a machine's production animation: its controller must have
// the bool "canProduce" and a state of some length whose events include a production call, at a
// time the state reaches; the call's component must sit on the animator's object. Empty when
// it is one (or when no animator is set: the field's own limit reports that).
std::string ProductionFault(const engine::Animator* animator, std::span<const ProductionCall> calls) {
  if (!animator) return {};
  const engine::AnimatorController* c = animator->Controller();
  const std::string who = "the animator on \"" + animator->GetObject().Name() + "\"";
  if (!c) return who + " has no controller: the machine would never produce";
  const std::string controller = "the production animation \"" + c->AssetName() + "\"";
  const bool hasFlag = std::any_of(c->parameters.begin(), c->parameters.end(), [](const engine::AnimatorParameter& p) {
    return p.name == PickableCollectorStockpiler::kCanProduce && p.type == engine::AnimatorParameterType::Bool;
  });
  if (!hasFlag) return controller + " has no bool parameter \"canProduce\"";
  bool found = false;
  for (const engine::AnimatorState& state : c->states) {
    for (const engine::AnimationEvent& event : state.events) {
      const auto call = std::find_if(calls.begin(), calls.end(), [&](const ProductionCall& p) { return p.call == event.call; });
      if (call == calls.end()) continue;
      found = true;
      const std::string where = controller + ", state \"" + state.name + "\"";
      if (!(state.length > 0.f)) return where + ": a production state of length 0 never reaches its production event";
      if (event.time < 0.f || event.time > state.length)
        return where + ": the production event at " + Seconds(event.time) + " lies outside the state's length of " +
               Seconds(state.length);
      if (!call->present(animator->GetObject()))
        return where + ": the event calls " + std::string(event.call) + ", but \"" + animator->GetObject().Name() +
               "\" has no " + std::string(event.call.substr(0, event.call.find('.')));
    }
  }
  if (found) return {};
  std::string names;
  for (const ProductionCall& p : calls) names += (names.empty() ? "" : " or ") + std::string(p.call);
  return controller + " has no production event (a state event calling " + names + ")";
}

constexpr ProductionCall kStockpilerCalls[] = {
    {"Factory.ModifyItem", &Has<Factory>},
    {"PickableCollectorStockpiler.ModifyItem", &Has<PickableCollectorStockpiler>},
    {"PickableCollectorStockpiler.ModifyInstantiate", &Has<PickableCollectorStockpiler>},
};
constexpr ProductionCall kMultipleConditionCalls[] = {
    {"FactoryMultipleCondition.ModifyItem", &Has<FactoryMultipleCondition>},
    {"PickableCollectorMultipleCondition.ProduceOutput", &Has<PickableCollectorMultipleCondition>},
};

const char* KindName(PickableTypes k) {
  switch (k) {
    case PickableTypes::COCAOSEED: return "COCAOSEED";
    case PickableTypes::CHOCALATEPACKAGE: return "CHOCALATEPACKAGE";
    case PickableTypes::HERSHEYKISSES: return "HERSHEYKISSES";
    case PickableTypes::HAZELNUT: return "HAZELNUT";
    case PickableTypes::FERREROROCHER: return "FERREROROCHER";
    case PickableTypes::CHOCALATECOOKIE: return "CHOCALATECOOKIE";
    case PickableTypes::MMCHOCOLATE: return "MMCHOCOLATE";
  }
  return "an unknown kind";
}

// The recipe's kinds: the producer has an entry only for bars (packages) and hazelnuts, and
// every kind is listed once.
std::string RecipeFault(const PickableCollectorMultipleConditionRuleset& r) {
  for (size_t i = 0; i < r.TypeCountPairs.size(); ++i) {
    const Pools::PickablePoolerSO* pool = r.TypeCountPairs[i].PickablePooler;
    if (!pool) continue;  // the entry's own limit reports it
    const std::string entry = "entry " + std::to_string(i) + " (\"" + pool->AssetName() + "\")";
    for (size_t j = 0; j < i; ++j)
      if (r.TypeCountPairs[j].PickablePooler == pool)
        return entry + " lists the same pool as entry " + std::to_string(j) + "; each kind is listed once";
    PickableTypes kind = PickableTypes::COCAOSEED;  // what a template that names none makes
    (void)pool->PeekKind(kind);
    if (kind != PickableTypes::CHOCALATEPACKAGE && kind != PickableTypes::HAZELNUT)
      return entry + " holds items of kind " + KindName(kind) +
             "; the producer has entries only for CHOCALATEPACKAGE and HAZELNUT";
  }
  return {};
}

// The jump into a pile ends well before the next intake or the flag it leads to.
std::string JumpFault(const PickableCollectorStockpiler& s) {
  const float limit = 0.9f * std::min(s._modifyingTimePerItem, s._stockpileEveryXSec);
  if (s.JumpDuration <= limit) return {};
  return "must be at most 0.9 × the smaller of _modifyingTimePerItem and _stockpileEveryXSec (" +
         Seconds(limit) + "), got " + Seconds(s.JumpDuration);
}

}  // namespace

void RegisterFactoryTypes(engine::TypeRegistry& r) {
  // Stockpilers: the piles, the timer, the count and the upgrade level are made at run time.
  r.Asset<PickableCollectorStockpilerRuleset>("PickableCollectorStockpilerRuleset")
      .Field("InputPoolerSO", &PickableCollectorStockpilerRuleset::InputPoolerSO)
      .Required()
      .Field("OutputPoolerSO", &PickableCollectorStockpilerRuleset::OutputPoolerSO)
      .Required();
  r.Component<PickableCollectorStockpiler>("PickableCollectorStockpiler")
      .Base<PickableCollectorBase>()
      .Field("_ruleset", &PickableCollectorStockpiler::_ruleset)
      .Required()
      .Field("_modifiedStockpilePoint", &PickableCollectorStockpiler::_modifiedStockpilePoint)
      .Required()
      .Field("_unmodifiedStockpilePoint", &PickableCollectorStockpiler::_unmodifiedStockpilePoint)
      .Required()
      .Field("_modifyingTimePerItem", &PickableCollectorStockpiler::_modifyingTimePerItem)
      .Range(0, 10)
      .Field("_stockpileEveryXSec", &PickableCollectorStockpiler::_stockpileEveryXSec)
      .Min(0)
      .Field("modifyMovePos", &PickableCollectorStockpiler::modifyMovePos)
      .Required()
      .Field("modifiedMovePos", &PickableCollectorStockpiler::modifiedMovePos)
      .Required()
      .Field("stopMachineAfterXSeconds", &PickableCollectorStockpiler::stopMachineAfterXSeconds)
      .Min(0)
      .Field("machineAnimator", &PickableCollectorStockpiler::machineAnimator)
      .Required()
      .Field("factoryCapacityTxt", &PickableCollectorStockpiler::factoryCapacityTxt)
      .Check("JumpDuration", &JumpFault)
      .CheckLinked("machineAnimator",
                   [](const PickableCollectorStockpiler& s) {
                     return ProductionFault(s.machineAnimator.Get(), kStockpilerCalls);
                   })
      .Operation("ModifyInstantiate", &PickableCollectorStockpiler::ModifyInstantiate)
      .Operation("ModifyItem", &PickableCollectorStockpiler::ModifyItem)
      .Operation("UpdateUIText", &PickableCollectorStockpiler::UpdateUIText)
      .Operation("Upgrade", &PickableCollectorStockpiler::Upgrade);
  r.Component<Factory>("Factory")
      .Field("_pickableCollectorStockpiler", &Factory::_pickableCollectorStockpiler)
      .Required()
      .Field("MarketShelfToGo", &Factory::MarketShelfToGo)
      .Field("FactoryCollectTransform", &Factory::FactoryCollectTransform)
      .Required()
      .Operation("ModifyItem", &Factory::ModifyItem);
  r.Component<FactoryAI>("FactoryAI")
      .Field("MarketShelfToGo", &FactoryAI::MarketShelfToGo)
      .Field("FactoryCollectPoint", &FactoryAI::FactoryCollectPoint);

  // The multiple-condition producer: remaining counts and the output pile are made at run time.
  r.Struct<TypeCountPair>("TypeCountPair")
      .Field("PickablePooler", &TypeCountPair::PickablePooler)
      .Required()
      .Field("Count", &TypeCountPair::Count)
      .Min(1);
  r.Asset<PickableCollectorMultipleConditionRuleset>("PickableCollectorMultipleConditionRuleset")
      .Field("TypeCountPairs", &PickableCollectorMultipleConditionRuleset::TypeCountPairs)
      .NotEmpty()
      .Field("OutputPooler", &PickableCollectorMultipleConditionRuleset::OutputPooler)
      .Required()
      .CheckLinked("TypeCountPairs", &RecipeFault);
  r.Component<PickableCollectorMultipleCondition>("PickableCollectorMultipleCondition")
      .Base<PickableCollectorBase>()
      .Field("Ruleset", &PickableCollectorMultipleCondition::Ruleset)
      .Required()
      .Field("_modifiedStockpilePoint", &PickableCollectorMultipleCondition::_modifiedStockpilePoint)
      .Field("UnmodifyTransform", &PickableCollectorMultipleCondition::UnmodifyTransform)
      .Required()
      .Field("UnmodifyTransformSecondProduct", &PickableCollectorMultipleCondition::UnmodifyTransformSecondProduct)
      .Required()
      .Field("ModifyTransform", &PickableCollectorMultipleCondition::ModifyTransform)
      .Required()
      .Field("machineAnimator", &PickableCollectorMultipleCondition::machineAnimator)
      .Required()
      .Field("_stockpileEveryXSec", &PickableCollectorMultipleCondition::_stockpileEveryXSec)
      .Range(0, 20)
      .Field("_jumpHeight", &PickableCollectorMultipleCondition::_jumpHeight)
      .Range(0, 20)
      .Field("amountToProduce", &PickableCollectorMultipleCondition::amountToProduce)
      .CheckLinked("machineAnimator",
                   [](const PickableCollectorMultipleCondition& m) {
                     return ProductionFault(m.machineAnimator.Get(), kMultipleConditionCalls);
                   })
      .Operation("ProduceOutput", &PickableCollectorMultipleCondition::ProduceOutput)
      .Operation("ResetNeededResources", &PickableCollectorMultipleCondition::ResetNeededResources);
  r.Component<MultipleConditionMonitor>("MultipleConditionMonitor")
      .Field("_pickableCollectorMultipleCondition", &MultipleConditionMonitor::_pickableCollectorMultipleCondition)
      .Field("_itemCountTexts", &MultipleConditionMonitor::_itemCountTexts);
  r.Component<FactoryMultipleCondition>("FactoryMultipleCondition")
      .Field("_pickableCollectorStockpiler", &FactoryMultipleCondition::_pickableCollectorStockpiler)
      .Required()
      .Operation("ModifyItem", &FactoryMultipleCondition::ModifyItem);
}
