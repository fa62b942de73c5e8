/*
 * Checks that a machine's animator can really trigger production and returns the first fault as
 * readable text, or an empty string if it finds none. ProductionFault goes from the controller to
 * its flag and then to the events of its states, each step relying on the one before. The caller
 * supplies the accepted calls, each with a test for the component it needs.
 */
#include "game/store/factories/ProductionCheck.h"

#include <algorithm>

#include <engine/Object.h>
#include <engine/animation/Animator.h>
#include <engine/animation/AnimatorController.h>

#include "game/store/factories/PickableCollectorStockpiler.h"

std::string SecondsText(float s) {
  // std::to_string writes six decimals, so 1.5 becomes "1.500000" and is cut to "1.5". For 10 the
  // cut stops at the point, which keeps the whole number's own zero, and the point goes next.
  std::string t = std::to_string(s);
  while (t.size() > 1 && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t + " s";
}

std::string ProductionFault(const engine::Animator* animator,
                            std::span<const ProductionCall> calls) {
  // No animator counts as no fault, so a caller that requires one must test for it separately.
  if (!animator) return {};
  const engine::AnimatorController* c = animator->Controller();
  const std::string who = "the animator on \"" + animator->GetObject().Name() + "\"";
  if (!c) return who + " has no controller: the machine would never produce";
  const std::string controller = "the production animation \"" + c->AssetName() + "\"";
  // Name and type must both match; a parameter of the right name but another type is refused.
  const bool hasFlag = std::any_of(
      c->parameters.begin(), c->parameters.end(), [](const engine::AnimatorParameter& p) {
        return p.name == Tillwork::Pickables::PickableCollectorStockpiler::kCanProduce &&
               p.type == engine::AnimatorParameterType::Bool;
      });
  if (!hasFlag) return controller + " has no bool parameter \"canProduce\"";
  bool found = false;
  for (const engine::AnimatorState& state : c->states) {
    for (const engine::AnimationEvent& event : state.events) {
      const auto call = std::find_if(calls.begin(), calls.end(),
                                     [&](const ProductionCall& p) { return p.call == event.call; });
      if (call == calls.end()) continue;
      found = true;
      const std::string where = controller + ", state \"" + state.name + "\"";
      // Written as a negation so that a NaN length is refused along with zero and negative ones.
      if (!(state.length > 0.f))
        return where + ": a production state of length 0 never reaches its production event";
      // Both ends are allowed: in a state of length 2, an event at 2 passes and one at 2.5 is
      // reported.
      if (event.time < 0.f || event.time > state.length)
        return where + ": the production event at " + SecondsText(event.time) +
               " lies outside the state's length of " + SecondsText(state.length);
      if (!call->present(animator->GetObject()))
        return where + ": the event calls " + std::string(event.call) + ", but \"" +
               animator->GetObject().Name() + "\" has no " +
               std::string(event.call.substr(0, event.call.find('.')));
    }
  }
  // One matching event is enough, but every matching event had to pass the checks above to get
  // here.
  if (found) return {};
  std::string names;
  for (const ProductionCall& p : calls)
    names += (names.empty() ? "" : " or ") + std::string(p.call);
  return controller + " has no production event (a state event calling " + names + ")";
}
