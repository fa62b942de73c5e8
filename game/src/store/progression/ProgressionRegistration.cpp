/*
 * Describes the progression components, and the one struct they embed, to the engine's type
 * registry. Each chain opens with a type and goes on with its fields and operations; a Doc, Unit
 * or Range belongs to the entry just before it, so an entry has to move together with the lines
 * that follow it. No game logic runs here: the values are used by the components' own Start and
 * Update methods and by the calls between them.
 */
#include "game/store/progression/ProgressionRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/store/progression/Arrow.h"
#include "game/store/progression/CacaoTutorial.h"
#include "game/store/progression/FirstPlayGuide.h"
#include "game/store/progression/TutorialCamera.h"
#include "game/store/progression/UnlockObject.h"
#include "game/store/progression/UnlockerManager.h"

// The member pointers are checked by the compiler, but the name strings beside them are not:
// renaming a member breaks the build here, while a mistyped string still compiles.
void RegisterProgressionTypes(engine::TypeRegistry& r) {
  // The target set here is only a starting value, since UnlockerManager::ShowGuide overwrites it
  // with the current zone. rotationSpeed is a rate and not an angle per second, so the turn slows
  // down as the arrow nears its aim.
  r.Component<Arrow>("Arrow")
      .Doc("The guide arrow that points the player to the next unlock zone.")
      .Field("target", &Arrow::target)
      .Doc("What it points at; none: it keeps its rotation.")
      .Field("rotationSpeed", &Arrow::rotationSpeed)
      .Unit("1/s")
      .Doc("Share of the remaining turn made per second (at most the whole turn in a frame).");
  // JoyStickDetector may stay empty: SetPlayerHeld then looks for the joystick in the world and
  // keeps what it finds. basePlayer has two uses, as the object whose Rigidbody is made kinematic
  // and as the target the camera returns to after kVisitSeconds. With cvc empty the camera stays
  // put, but the player is still held for the whole visit.
  r.Component<TutorialCamera>("TutorialCamera")
      .Doc(
          "The camera visit after an unlock: shows the opened place and the next zone while the "
          "player is held still.")
      .Field("cvc", &TutorialCamera::cvc)
      .Doc("The gameplay camera, whose target the visit switches.")
      .Field("JoyStickDetector", &TutorialCamera::JoyStickDetector)
      .Doc("The joystick's input area, switched off during a visit.")
      .Field("basePlayer", &TutorialCamera::basePlayer)
      .Doc("The player's root, held still during a visit.")
      .Operation("MoveTowardsTargetAndBack", &TutorialCamera::MoveTowardsTargetAndBack)
      .Doc("Visits the given place with the camera and comes back to the player.");
  // unlockIndex comes from the preferences, not from the scene.
  r.Component<UnlockerManager>("UnlockerManager")
      .Doc(
          "The chain of unlock zones: which is next, the guide arrow and the camera visits; keeps "
          "the position in the preferences.")
      .Field("Unlockers", &UnlockerManager::Unlockers)
      .Doc("The unlock zones, in the order they are paid.")
      .Field("Arrow", &UnlockerManager::Arrow)
      .Doc("The guide arrow, pointed at the next zone.")
      .Field("unlockDescriptionText", &UnlockerManager::unlockDescriptionText)
      .Doc("The label showing the next zone's hint.")
      .Field("TutorialCamera", &UnlockerManager::TutorialCamera)
      .Doc("Makes the camera visits after each unlock.")
      .Operation("OnOneItemUnlocked", &UnlockerManager::OnOneItemUnlocked)
      .Doc("Moves the chain on after a zone is paid.")
      .Operation("SubscribeToAllUnlockers", &UnlockerManager::SubscribeToAllUnlockers)
      .Doc("Listens to every zone of the chain.")
      .Operation("UnlockTillUnlockIndex", &UnlockerManager::UnlockTillUnlockIndex)
      .Doc("Reopens the zones already paid.")
      .Operation("SavePlayerPref", &UnlockerManager::SavePlayerPref)
      .Doc("Stores the chain position in the preferences.")
      .Operation("DebugKey", &UnlockerManager::DebugKey)
      .Doc("Logs the stored chain position (a designer's shortcut).");
  // CacaoTutorial::Start does nothing if either reference is empty. It never hides the hint when
  // the chain is too far on, so the hint's own active state in the scene decides what shows then.
  r.Component<CacaoTutorial>("CacaoTutorial")
      .Doc("Shows the cocoa hint until the first zone is paid.")
      .Field("UnlockerManager", &CacaoTutorial::UnlockerManager)
      .Doc("The unlock chain, whose first payment hides the hint.")
      .Field("pickupcacaotext", &CacaoTutorial::pickupcacaotext)
      .Doc("The cocoa hint.");
  // FirstPlayGuide holds one of these for each step except None, and DataOf picks the one for the
  // step at hand. The bob is added to MarkerHeight: a height of 3 with a bobHeight of 0.5 floats
  // the marker between 2.5 and 3.5 units above the target's position.
  r.Struct<FirstPlayGuideStep>("FirstPlayGuideStep")
      .Doc("One step of the first-play guide: its line of text and where its marker floats.")
      .Field("Text", &FirstPlayGuideStep::Text)
      .Doc("The line shown on the interface while this is the step at hand.")
      .Field("MarkerHeight", &FirstPlayGuideStep::MarkerHeight)
      .Unit("units")
      .Doc("How high above the step's place the marker floats.")
      .Range(0, 20);
  // podShelf matters to picking as well as stocking, because ReadFacts takes from it the pool that
  // tells whether the player carries pods and can take more. A tree, shelf, counter or money zone
  // that is inactive in the hierarchy is never pointed at. bobSpeed counts full cycles, as Update
  // multiplies it by two pi: 0.5 gives one bob every 2 seconds.
  r.Component<FirstPlayGuide>("FirstPlayGuide")
      .Doc(
          "The first-play guide: a marker and a line of text pointing at the next useful step "
          "until the first zone is paid; then never again.")
      .Field("UnlockerManager", &FirstPlayGuide::UnlockerManager)
      .Doc("The unlock chain; paying its first zone ends the guide.")
      .Field("player", &FirstPlayGuide::player)
      .Doc("The player's inventory (and, on the same object, its spender).")
      .Field("trees", &FirstPlayGuide::trees)
      .Doc("The cocoa trees the guide sends the player to.")
      .Field("podShelf", &FirstPlayGuide::podShelf)
      .Doc("The shelf the pods are stocked on.")
      .Field("cashier", &FirstPlayGuide::cashier)
      .Doc("The counter where customers are served.")
      .Field("moneyZone", &FirstPlayGuide::moneyZone)
      .Doc("The zone where the counter's money is taken.")
      .Field("marker", &FirstPlayGuide::marker)
      .Doc("The guide's marker, moved over the step's place.")
      .Field("panel", &FirstPlayGuide::panel)
      .Doc("The interface panel holding the line; shown while a step is at hand.")
      .Field("text", &FirstPlayGuide::text)
      .Doc("The interface line.")
      .Field("bobHeight", &FirstPlayGuide::bobHeight)
      .Unit("units")
      .Doc("How far the marker bobs up and down.")
      .Range(0, 5)
      .Field("bobSpeed", &FirstPlayGuide::bobSpeed)
      .Unit("1/s")
      .Doc("Bobs per second.")
      .Range(0, 10)
      .Field("PickPods", &FirstPlayGuide::PickPods)
      .Doc("Pick pods at the nearest ripe tree.")
      .Field("StockShelf", &FirstPlayGuide::StockShelf)
      .Doc("Stock the pod shelf.")
      .Field("Serve", &FirstPlayGuide::Serve)
      .Doc("Serve the waiting customer at the counter.")
      .Field("TakeMoney", &FirstPlayGuide::TakeMoney)
      .Doc("Take the money piled at the counter.")
      .Field("PayZone", &FirstPlayGuide::PayZone)
      .Doc("Pay the first zone.");
  r.Component<UnlockObject>("UnlockObject")
      .Doc("A marker with a description; nothing reads it.")
      .Field("Description", &UnlockObject::Description)
      .Doc("A description; nothing reads it.");
}
