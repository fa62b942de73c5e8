/*
 * Describes the store's prop components to the engine's type registry: the name of each, the
 * members that can be set from data, and the rules their values must meet. Rules that a plain
 * field marker cannot express are functions that return a fault text. The bin's check walks its
 * list of kinds, while the cookie machine's check looks beyond the component at the Animator on
 * the same object. State that exists only while the game runs is left out of the field lists.
 */
#include "game/store/props/PropRegistration.h"

#include <engine/animation/Animator.h>

#include "game/store/factories/ProductionCheck.h"

#include <string>

#include <engine/Label.h>
#include <engine/TypeRegistry.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>
#include <engine/render/MeshRenderer.h>

#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/store/props/Cookie.h"
#include "game/store/props/CookieMachine.h"
#include "game/store/props/MMColorChanger.h"
#include "game/store/props/MMMachine.h"
#include "game/store/props/StepOver.h"
#include "game/store/props/TrashCollector.h"

namespace {

// Every kind the bin takes must name a pool: an unknown name is refused by the reader, an
// empty entry here.
std::string FirstUnsetKind(const TrashCollector& bin) {
  // Stops at the first null entry and reports its index counted from zero: with a pool, a null and
  // another null, the text is "entry 1 names no pool". A list with no entries passes straight
  // through the loop, so that case is left to NotEmpty on the field.
  for (size_t i = 0; i < bin.allPickablesInTheScene.size(); ++i)
    if (!bin.allPickablesInTheScene[i]) return "entry " + std::to_string(i) + " names no pool";
  return "";
}

}  // namespace

// Each chained call applies to what was named before it: a Doc right after Component describes the
// type, while Doc, Unit, Min or Required after a Field describe that field. Moving a line within a
// chain can therefore attach it to something else. The quoted names are separate from the C++
// members, so renaming a member leaves its registered name as it was.
void RegisterPropTypes(engine::TypeRegistry& r) {
  // The pile and the animator flag live in memory only.
  r.Component<CookieMachine>("CookieMachine")
      .Doc(
          "A source that puts out one cookie at each production moment of its animation (on this "
          "object's animator, running while fewer than 9 wait); an output zone hands them out.")
      .Base<Tillwork::PickableCollectorBase>()
      .Field("_poolerSO", &CookieMachine::_poolerSO)
      .Doc("The cookies' pool.")
      .Required()
      .Field("cookieSpawnTransform", &CookieMachine::cookieSpawnTransform)
      .Doc("Where cookies appear, unrotated, before their push moves them out.")
      .Required()
      .Field("capacityLabel", &CookieMachine::capacityLabel)
      .Doc("The label showing the cookies waiting against the pile's top of 9, or none.")
      .Field("produceSound", &CookieMachine::produceSound)
      .Doc("The sound of the machine putting out a cookie, or none.")
      .CheckLinked("animator",
                   [](const CookieMachine& m) {
                     // The text joins the component name and the operation name as this chain
                     // registers them, so a change to either has to be made here too.
                     static constexpr ProductionCall kCalls[] = {
                         {"CookieMachine.SpawnCookie", &Has<CookieMachine>}};
                     const engine::Animator* a = m.GetObject().GetComponent<engine::Animator>();
                     // The literal is wrapped in std::string because a lambda without a declared
                     // return type needs the same type from each return, and the other one passes
                     // on the result of ProductionFault.
                     if (!a)
                       return std::string("the machine needs an Animator on its object to produce");
                     return ProductionFault(a, kCalls);
                   })
      .Operation("SpawnCookie", &CookieMachine::SpawnCookie)
      .Doc("The production moment: one more cookie when 8 or fewer wait.");
  // The body and collider are the cookie's own when left unset.
  r.Component<Cookie>("Cookie")
      .Doc("Pushes a fresh cookie out of its machine by physics.")
      .Field("rb", &Cookie::rb)
      .Doc("The cookie's rigid body; its own when unset.")
      .Field("col", &Cookie::col)
      .Doc("The cookie's collider; its own when unset.")
      .Field("delay", &Cookie::delay)
      .Unit("s")
      .Doc("Time from the cookie's appearance to its push along its left.")
      .Min(0)
      .Operation("DisablePhyiscs", &Cookie::DisablePhyiscs)
      .Doc("Stops physics on the cookie before it rides a pile.");
  // The items on their way in are run-time state.
  r.Component<TrashCollector>("TrashCollector")
      .Doc(
          "The trash bin: takes one item of each kind it knows from a carrier standing at it every "
          "physics step; each goes back to its pool once it has landed.")
      .Base<Tillwork::PickableCollectorBase>()
      .Field("allPickablesInTheScene", &TrashCollector::allPickablesInTheScene)
      .Doc("The kinds the bin takes, in the order each pass takes them.")
      .NotEmpty()
      .Field("_unmodifiedStockpilePoint", &TrashCollector::_unmodifiedStockpilePoint)
      .Doc("The pivot of the grid that thrown items jump into.")
      .Required()
      .Check("allPickablesInTheScene", FirstUnsetKind);
  // Neither field is marked as required, since Awake copes without them: an empty list returns
  // before a colour is drawn, and an unset renderer is looked up on the item's own object.
  r.Component<MMColorChanger>("MMColorChanger")
      .Doc(
          "Paints a candy item in a colour drawn from a list when it is made; one seed gives the "
          "same colours.")
      .Field("MMChocolateColors", &MMColorChanger::MMChocolateColors)
      .Doc("The colours to draw from (RGBA, 0 to 1); an empty list leaves the template's colour.")
      .Field("_renderer", &MMColorChanger::_renderer)
      .Doc("The renderer painted; the item's own when unset.");
  // The field name repeats the member's spelling, and data that sets it has to use the same
  // spelling.
  r.Component<MMMachine>("MMMachine")
      .Doc("Marks the candy machine.")
      .Field("MMChocalate", &MMMachine::MMChocalate)
      .Doc("The candy item's template; a note only, nothing reads it.");
  // The rest scale and the box are taken from the pad itself on creation.
  r.Component<StepOver>("StepOver")
      .Doc(
          "A pad that swells by a fifth in x and z when the player steps on it and shrinks back "
          "when the player leaves; needs a box collider.");
}
