/*
 * Tells the type registry which game classes the data files may name, and which of their members
 * and methods data may set or call. A single function describes the application frame, the saved
 * values, the input and the character classes itself, then passes the same registry to one
 * registration function per feature family. RegisterAllTypes calls it after the engine's own
 * registrations. Order carries meaning throughout: value types, enums and base classes are
 * described before the types that use them.
 */
#include "game/GameTypes.h"

#include <engine/TypeRegistry.h>
#include <engine/physics/CapsuleCollider.h>
#include <engine/physics/Rigidbody.h>
#include <engine/ui/CanvasGroup.h>

#include "game/base/GameManager.h"
#include "game/base/InputManager.h"
#include "game/base/KeyboardSteering.h"
#include "game/base/PlayerAnimatorController.h"
#include "game/base/PlayerColliderSetter.h"
#include "game/base/RagdolController.h"
#include "game/base/RagdollBase.h"
#include <engine/animation/Animator.h>
#include <engine/physics/Collider.h>
#include "game/base/PlayerInputController.h"
#include "game/base/OnScreenJoystick.h"
#include "game/base/InitManager.h"
#include "game/base/LevelData.h"
#include "game/base/LevelManager.h"
#include "game/base/AudioPlayer.h"
#include "game/base/Sound.h"
#include "game/base/SoundSystem.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"
#include "game/base/camera/CameraRegistration.h"
#include "game/base/panels/PanelRegistration.h"
#include "game/base/pooling/PoolingRegistration.h"
#include "game/base/shop/ShopRegistration.h"
#include "game/base/ui/CoinFlightRegistration.h"
#include "game/base/collectables/CollectableRegistration.h"
#include "game/kit/levelgen/LevelGenRegistration.h"
#include "game/store/corridor/CorridorRegistration.h"
#include "game/base/utilities/LoopingAnimationRegistration.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/IntVariableMonitor.h"
#include "game/kit/PickableRegistration.h"
#include "game/kit/UIJoystick.h"
#include "game/kit/counters/CounterRegistration.h"
#include "game/kit/inventory/InventoryRegistration.h"
#include "game/kit/spender/SpenderRegistration.h"
#include "game/kit/stations/StationRegistration.h"
#include "game/store/trees/TreeRegistration.h"
#include "game/store/market/MarketRegistration.h"
#include "game/store/factories/FactoryRegistration.h"
#include "game/store/employees/EmployeeRegistration.h"
#include "game/store/customers/CustomerRegistration.h"
#include "game/store/cashier/CashierRegistration.h"
#include "game/store/progression/ProgressionRegistration.h"
#include "game/store/StoreRegistration.h"
#include "game/store/props/PropRegistration.h"
#include "game/store/upgrades/UpgradeRegistration.h"
#include "game/kit/channels/InputChannelSO.h"
#include "game/kit/MovementDataSO.h"
#include "game/kit/SaveManager.h"
#include "game/kit/SaveableRuntimeIntVariable.h"

using namespace Tillwork;
using namespace Tillwork::DataAssets;
using Tillwork::DataAssets::Channels::InputChannelSO;

// Each chain opens one type, and the calls that follow apply to whatever was named last: a Doc
// right after Component describes the component, while Doc, Unit or Range after Field describes
// that field. A Field inserted between another field and its Doc would take over the text. The
// quoted names are the ones data uses, so changing one cuts off data that holds the old name,
// while a C++ member can be renamed if its pointer here follows.
void RegisterGameTypes(engine::TypeRegistry& r) {
  // Application frame.
  r.Component<Managers>("Managers")
      .Doc(
          "Marker of the manager objects: components subscribe to manager events only when it "
          "exists.");
  // LoadMenuScene is an operation, so a scene event can start the same sequence by name. The
  // component removes itself afterwards, so nothing should hold on to it once the level is loaded.
  r.Component<InitManager>("InitManager")
      .Doc(
          "Starts the game: loads the interface scene, then the current level, then removes "
          "itself.")
      .Operation("LoadMenuScene", &InitManager::LoadMenuScene)
      .Doc("Starts loading the interface scene and then the level.");
  // A load asked for while another runs is dropped, not queued. A caller that needs two scenes has
  // to wait for the first before asking for the second.
  r.Component<SceneController>("SceneController")
      .Doc("Loads and unloads level scenes next to the start-up and interface scenes.")
      .Operation("LoadScene", &SceneController::LoadScene)
      .Doc("Loads the named scene in place of the open level; ignored while a load runs.")
      .Operation("UnloadScene", &SceneController::UnloadScene)
      .Doc("Unloads the named scene.");
  // CompleteStage carries the outcome in its argument; false is the failure that makes a
  // RagdolController with isPlayer set drop its character.
  r.Component<GameManager>("GameManager")
      .Doc("Knows whether the game has started and whether the current stage is over.")
      .Operation("StartGame", &GameManager::StartGame)
      .Doc("Starts the game.")
      .Operation("EndGame", &GameManager::EndGame)
      .Doc("Ends the game.")
      .Operation("CompleteStage", &GameManager::CompleteStage)
      .Doc("Ends the current stage as a success (true) or a failure (false).");
  // Data can spell just the names in this table, so a new LevelType value needs its own row here
  // before a level can use it.
  r.Enum<LevelType>("LevelType", {{"Default", LevelType::Default}}, "The kind of a level.");
  // A Level is a plain value that lives inside LevelData's list, so it is described before that
  // asset. LoadLevelID refers to the scene by name, so renaming a scene means changing this text
  // too.
  r.Struct<Level>("Level")
      .Doc("One level of the game: the scene that holds it.")
      .Field("LevelTypes", &Level::LevelTypes)
      .Doc("Kinds of the level; nothing reads them yet.")
      .Field("LoadLevelID", &Level::LoadLevelID)
      .Doc("Name of the scene that holds the level.");
  // Play wraps around at both ends, which needs at least one level to land on, hence NotEmpty.
  // With three levels, the next after the third is the first, and the previous before the first is
  // the third.
  r.Asset<LevelData>("LevelData")
      .Doc("The levels of the game, in the order they are played.")
      .Field("Levels", &LevelData::Levels)
      .Doc("The levels, in order of play; after the last the first comes again.")
      .NotEmpty();
  // Rows of this type make up SoundSystem's table. The identifier is compared exactly, so "music"
  // does not find a row called "Music".
  r.Struct<Sound>("Sound")
      .Doc("One row of the sound service's table.")
      .Field("ID", &Sound::ID)
      .Doc("The identifier the row is played by (exact, case included).")
      .Field("clip", &Sound::clip)
      .Doc("The clip it plays.")
      .Field("volume", &Sound::volume)
      .Doc("Loudness, 0 to 1.")
      .Range(0, 1)
      .Field("loop", &Sound::loop)
      .Doc("Whether it starts over when it ends.");
  // It has no fields because the sound service makes these players while the game runs; there is
  // nothing to set in data.
  r.Component<AudioPlayer>("AudioPlayer")
      .Doc("The player the sound service makes for one identifier, with its own audio source.");
  // Because the table is searched in order, the earlier of two rows with the same identifier is
  // met first. The entries of _playOnStart are identifiers too, not clips, so each needs a
  // matching row in sounds.
  r.Component<SoundSystem>("SoundSystem")
      .Doc(
          "Plays sounds by identifier; playing one again fades it out quickly and restarts it, "
          "stopping fades it out. Silent while the preference \"SoundStatus\" is 0.")
      .Field("sounds", &SoundSystem::sounds)
      .Doc("The table of sounds, searched in order.")
      .Field("_playOnStart", &SoundSystem::_playOnStart)
      .Doc("Identifiers played at the first frame (the music).")
      .Operation("PlayAudio", &SoundSystem::PlayAudio)
      .Doc("Plays the identifier, restarting it with a quick fade when it plays already.");
  // The data name LevelData is both the asset type and this field, whose member is levelData. The
  // current level lives in the preferences, not in the save file, so SaveManager's list does not
  // cover it.
  r.Component<LevelManager>("LevelManager")
      .Doc("Knows the current level (kept in the preferences) and loads its scene.")
      .Field("LevelData", &LevelManager::levelData)
      .Doc("The levels of the game.")
      .Operation("StartLevel", &LevelManager::StartLevel)
      .Doc("Starts the level.")
      .Operation("FinishLevel", &LevelManager::FinishLevel)
      .Doc("Finishes the level.")
      .Operation("ReloadLevel", &LevelManager::ReloadLevel)
      .Doc("Loads the current level again.")
      .Operation("LoadLastLevel", &LevelManager::LoadLastLevel)
      .Doc("Loads the current level (the one kept in the preferences).")
      .Operation("LoadNextLevel", &LevelManager::LoadNextLevel)
      .Doc("Loads the next level (after the last, the first).")
      .Operation("LoadPreviousLevel", &LevelManager::LoadPreviousLevel)
      .Doc("Loads the previous level (before the first, the last).");

  // Saveables.
  r.Asset<SaveableSO>("SaveableSO")
      .Doc("The base of every value kept in the save file.")
      .Field("_guid", &SaveableSO::_guid)
      .Doc(
          "The identifier under which the value is kept in the save file; unique, never changed "
          "once shipped.")
      .Field("Loaded", &SaveableSO::Loaded)
      .Doc("Calls a scene may bind to the value's loading.");
  // Base brings in _guid and Loaded from SaveableSO, which therefore has to be registered first.
  // Components point at one shared asset, so an upgrade station lowering the money and a label
  // showing it must name the same one. Changing _initialValue later does not affect a player who
  // already has a saved value.
  r.Asset<SaveableRuntimeIntVariable>("SaveableRuntimeIntVariable")
      .Doc(
          "A whole number kept in the save file and shared by the components that name it (money "
          "above all).")
      .Base<SaveableSO>()
      .Field("_initialValue", &SaveableRuntimeIntVariable::_initialValue)
      .Doc("The value on a first start, before anything was saved (the starting money).")
      .Field("ValueChanged", &SaveableRuntimeIntVariable::ValueChanged)
      .Doc("Calls made with the new value on every change.")
      .Operation("SetRuntimeValue", &SaveableRuntimeIntVariable::SetRuntimeValue)
      .Doc("Sets the value (its change is announced).");
  // The asset outlives a level rebuilt in place and keeps its raised speeds. Upgrade effects are
  // therefore set from the loaded values held by UpgradeDefaults. Adding to the current value
  // instead would stack: a speed of 5 raised to 6 would become 7 after the next rebuild.
  r.Asset<MovementDataSO>("MovementDataSO")
      .Doc("Walking speeds shared by a mover and the upgrade stations that raise them.")
      .Field("SideMoveSpeed", &MovementDataSO::SideMoveSpeed)
      .Unit("units/s")
      .Doc("Speed along the joystick's x.")
      .Field("ForwardMoveSpeed", &MovementDataSO::ForwardMoveSpeed)
      .Unit("units/s")
      .Doc("Speed along the joystick's y.");
  // A new saveable asset needs an entry in _saveables as well as its own _guid, or it starts from
  // its initial value on each run. Setting _autoSaveSeconds to 0 stops the timed saves alone;
  // pause and quit still save.
  r.Component<SaveManager>("SaveManager")
      .Doc("Restores the listed saveable values at start and writes them to the save file.")
      .Field("_saveables", &SaveManager::_saveables)
      .Doc("Every value to restore and save; a value left out is neither.")
      .Field("_autoSaveSeconds", &SaveManager::_autoSaveSeconds)
      .Unit("s")
      .Doc("Time of play between two saves (besides pause and quit); 0 turns it off.")
      .Operation("Save", &SaveManager::Save)
      .Doc("Writes the save file now.");
  r.Component<IntVariableMonitor>("IntVariableMonitor")
      .Doc("Shows a saveable value as text and follows its changes.")
      .Field("_monitorVariable", &IntVariableMonitor::_monitorVariable)
      .Doc("The value shown.")
      .Field("_monitorText", &IntVariableMonitor::_monitorText)
      .Doc("The label that shows it.");

  // Input.
  r.Asset<InputChannelSO>("InputChannelSO")
      .Doc(
          "The channel through which the joystick (or the keyboard) tells the movers where to go.");
  // The two tap events are registered as fields, so data can fill them with calls to make on each
  // touch.
  r.Component<InputManager>("InputManager")
      .Doc(
          "Turns the first touch after a level has loaded into the start of the game and the "
          "level.")
      .Field("OnTapDown", &InputManager::OnTapDown)
      .Doc("Calls made when a finger goes down.")
      .Field("OnTapUp", &InputManager::OnTapUp)
      .Doc("Calls made when a finger goes up.");
  // The enum is nested in OnScreenJoystick, but data knows it by the bare name AxisOptions.
  r.Enum<OnScreenJoystick::AxisOptions>("AxisOptions",
                                        {{"Both", OnScreenJoystick::AxisOptions::Both},
                                         {"Horizontal", OnScreenJoystick::AxisOptions::Horizontal},
                                         {"Vertical", OnScreenJoystick::AxisOptions::Vertical}},
                                        "Which axes a joystick reads.");
  // The dead zone is a share of handleRange, not a distance in pixels: with a range of 100 px, 0.2
  // stands for the first 20 px of drag. Changing the range therefore moves the dead zone with it.
  r.Component<OnScreenJoystick>("OnScreenJoystick")
      .Doc("A simple drag joystick: the direction from where the finger went down.")
      .Field("handleRange", &OnScreenJoystick::handleRange)
      .Unit("px")
      .Doc("Drag that gives a full direction.")
      .Field("deadZone", &OnScreenJoystick::deadZone)
      .Doc("Share of the handle range that still reads as no direction.")
      .Field("axisOptions", &OnScreenJoystick::axisOptions)
      .Doc("Which axes it reads.");

  // The knob is found by position, as the first child of _background, so reordering the children
  // changes what moves. The lower bound of 10 on _maxRange keeps out zero, which would leave no
  // distance between the centre and a full direction.
  r.Component<UIJoystick>("UIJoystick")
      .Doc(
          "The on-screen joystick: appears where the finger goes down and steers the player "
          "through the input channel.")
      .Field("_background", &UIJoystick::_background)
      .Doc("The joystick base; its first child is the knob.")
      .Field("_inputChannelSO", &UIJoystick::_inputChannelSO)
      .Doc("The channel it steers through.")
      .Field("_pressedOpacity", &UIJoystick::_pressedOpacity)
      .Doc("Opacity of the base while a finger is down.")
      .Range(0, 1)
      .Field("_maxRange", &UIJoystick::_maxRange)
      .Unit("px")
      .Doc("Largest knob offset from the centre; an offset this long is a full direction.")
      .Range(10, 500)
      .Field("_horizontalAxisEnabled", &UIJoystick::_horizontalAxisEnabled)
      .Doc("Whether it steers left and right.")
      .Field("_verticalAxisEnabled", &UIJoystick::_verticalAxisEnabled)
      .Doc("Whether it steers forward and back.")
      .Field("_isCenterDynamic", &UIJoystick::_isCenterDynamic)
      .Doc("Whether the centre moves along with the knob as the finger drags.");
  // It has to name the same channel asset as the joystick and the player's mover; with another
  // one, the keys would steer nothing.
  r.Component<KeyboardSteering>("KeyboardSteering")
      .Doc("On desktop: arrow keys and WASD steer through the same channel as the joystick.")
      .Field("_inputChannelSO", &KeyboardSteering::_inputChannelSO)
      .Doc("The channel it steers through.");

  // Movers and the character.
  r.Enum<ArcadeIdleMoverType>(
      "ArcadeIdleMoverType",
      {{"PLAYER", ArcadeIdleMoverType::PLAYER}, {"EMPLOYEE", ArcadeIdleMoverType::EMPLOYEE}},
      "Whether a mover is the player's or an employee's.");
  // ArcadeIdleMoverType names both the enum and this component's field, whose member is moverType.
  // The speeds and the channel matter for PLAYER; an EMPLOYEE mover moves nothing and serves as a
  // mark on the carrier.
  r.Component<ArcadeIdleMover>("ArcadeIdleMover")
      .Doc(
          "Moves the player from the joystick; on an employee it only marks the carrier as one "
          "that never stops for it.")
      .Field("_rbd", &ArcadeIdleMover::_rbd)
      .Doc("The character's rigid body, whose velocity it sets.")
      .Field("_movementDataSO", &ArcadeIdleMover::_movementDataSO)
      .Doc("The walking speeds (raised by the upgrades).")
      .Field("_inputChannelSo", &ArcadeIdleMover::_inputChannelSo)
      .Doc("The channel the joystick steers through.")
      .Field("ArcadeIdleMoverType", &ArcadeIdleMover::moverType)
      .Doc("PLAYER for the player; EMPLOYEE for employees, whose mover never moves them.");
  // Joystick input before the level has started does not reach the character.
  r.Component<PlayerInputController>("PlayerInputController")
      .Doc("Passes the joystick to the character once the level has started.");
  r.Component<PlayerAnimatorController>("PlayerAnimatorController")
      .Doc("Drives the character's walk animation from its speed.")
      .Operation("PlayDeathAnimation", &PlayerAnimatorController::PlayDeathAnimation)
      .Doc("Plays the character's fall.");
  // Its numbers replace the capsule's own, so a size is tuned here and not on the collider.
  // Despite its name, radiusHeight is the height.
  r.Component<PlayerColliderSetter>("PlayerColliderSetter")
      .Doc("Gives the character's capsule the radius and height set here.")
      .Field("_capsuleCollider", &PlayerColliderSetter::_capsuleCollider)
      .Doc("The character's capsule.")
      .Field("radiusCollider", &PlayerColliderSetter::radiusCollider)
      .Unit("units")
      .Doc("Radius given to the capsule.")
      .Field("radiusHeight", &PlayerColliderSetter::radiusHeight)
      .Unit("units")
      .Doc("Height given to the capsule.");
  // Empty limb lists and an empty animator are filled by searching below ragdollRoot, while the
  // main body and shape are searched for upwards from this object. IsRagdollActive is bound to the
  // member IsRagdollActive_, and setting it in data does not make the character start fallen.
  r.Component<RagdollBase>("RagdollBase")
      .Doc("Switches a character between animated limbs and limbs that physics lets fall.")
      .Field("ragdollColliders", &RagdollBase::ragdollColliders)
      .Doc("The limbs' collision shapes; left empty, every one under the ragdoll root.")
      .Field("ragdollRigidbodies", &RagdollBase::ragdollRigidbodies)
      .Doc("The limbs' rigid bodies; left empty, every one under the ragdoll root.")
      .Field("animator", &RagdollBase::animator)
      .Doc("The animator posing the limbs; left empty, the first under the ragdoll root.")
      .Field("mainRigidbody", &RagdollBase::mainRigidbody)
      .Doc("The character's own body; left empty, the first on this object or above it.")
      .Field("mainCollider", &RagdollBase::mainCollider)
      .Doc("The character's own collision shape; left empty, the first on this object or above it.")
      .Field("IsRagdollActive", &RagdollBase::IsRagdollActive_)
      .Doc("Whether the limbs are simulated; the character starts animated whatever it says.")
      .Field("ragdollRoot", &RagdollBase::ragdollRoot)
      .Doc("The object under which the limbs lie (the figure).");
  // The limb and body fields come from RagdollBase through Base, so they are not listed again.
  // FreeFall and OnFailed differ in the push: the first lets the limbs drop, the second throws the
  // character forward. StandUp undoes either.
  r.Component<RagdolController>("RagdolController")
      .Doc(
          "Drops the character as a ragdoll when a stage fails; it stands up when an end panel "
          "returns to the store.")
      .Base<RagdollBase>()
      .Field("isPlayer", &RagdolController::isPlayer)
      .Doc("Whether this character falls when a stage fails.")
      .Operation("FreeFall", &RagdolController::FreeFall)
      .Doc("Lets the limbs fall without a push.")
      .Operation("OnFailed", &RagdolController::OnFailed)
      .Doc("Throws the player forward as a ragdoll.")
      .Operation("StandUp", &RagdolController::StandUp)
      .Doc("Stands a fallen character up: animated limbs, its own body and shape back on.");

  // From here on each family describes its own types, and this function decides the order alone.
  RegisterPoolingTypes(r);
  RegisterLoopingAnimationTypes(r);
  RegisterCameraTypes(r);

  // Items, pools and what carries them; the store's own components.
  RegisterPickableTypes(r);
  RegisterCounterTypes(r);  // before the inventory that tells a counter of arrivals
  RegisterCoinFlightTypes(r);
  // The tree's collection zone and the upgrade zone both work with carriers through their
  // InventoryManager, so the inventory comes before those families.
  RegisterInventoryTypes(r);
  RegisterStoreTypes(r);
  RegisterSpenderTypes(r);
  RegisterProgressionTypes(r);
  RegisterStationTypes(r);  // before the trees: their collectors derive the station base
  // The type here that derives from PickableCollectorBase is PickableTreeSpawner;
  // PickableTreeCollector is a plain component that refers to a station.
  RegisterTreeTypes(r);
  RegisterPropTypes(r);
  RegisterCollectableTypes(r);
  RegisterLevelGenTypes(r);
  RegisterCorridorTypes(r);
  RegisterMarketTypes(r);
  RegisterFactoryTypes(r);   // after the stations and the shelves its factories name
  RegisterEmployeeTypes(r);  // after the trees, shelves and factories employees serve
  RegisterCustomerTypes(r);
  RegisterCashierTypes(r);  // after the stations, shelves and customers it refers to
  // The stations point at types from earlier families: the money and movement assets, the player's
  // inventory, the products' data, and the employee template that UpgradeHR hires from.
  RegisterUpgradeTypes(r);
  RegisterPanelTypes(r);
  // A new family goes after those whose types it derives from or names, which is not necessarily
  // at the end of this list.
  RegisterShopTypes(r);
}
