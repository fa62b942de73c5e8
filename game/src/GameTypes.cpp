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
#include "game/base/PlayerInputController.h"
#include "game/base/OnScreenJoystick.h"
#include "game/base/InitManager.h"
#include "game/base/LevelData.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/IntVariableMonitor.h"
#include "game/kit/PickableRegistration.h"
#include "game/kit/UIJoystick.h"
#include "game/kit/inventory/InventoryRegistration.h"
#include "game/kit/spender/SpenderRegistration.h"
#include "game/kit/stations/StationRegistration.h"
#include "game/store/trees/TreeRegistration.h"
#include "game/store/market/MarketRegistration.h"
#include "game/store/factories/FactoryRegistration.h"
#include "game/store/customers/CustomerRegistration.h"
#include "game/store/cashier/CashierRegistration.h"
#include "game/store/progression/ProgressionRegistration.h"
#include "game/store/StoreRegistration.h"
#include "game/kit/channels/InputChannelSO.h"
#include "game/kit/MovementDataSO.h"
#include "game/kit/SaveManager.h"
#include "game/kit/SaveableRuntimeIntVariable.h"

using namespace Tillwork;
using namespace Tillwork::DataAssets;
using Tillwork::DataAssets::Channels::InputChannelSO;

void RegisterGameTypes(engine::TypeRegistry& r) {
  // Application frame.
  r.Component<Managers>("Managers");
  r.Component<InitManager>("InitManager").Operation("LoadMenuScene", &InitManager::LoadMenuScene);
  r.Component<SceneController>("SceneController")
      .Operation("LoadScene", &SceneController::LoadScene)
      .Operation("UnloadScene", &SceneController::UnloadScene);
  r.Component<GameManager>("GameManager")
      .Operation("StartGame", &GameManager::StartGame)
      .Operation("EndGame", &GameManager::EndGame)
      .Operation("CompleteStage", &GameManager::CompleteStage);
  r.Enum<LevelType>("LevelType", {{"Default", LevelType::Default}});
  r.Struct<Level>("Level").Field("LevelTypes", &Level::LevelTypes).Field("LoadLevelID", &Level::LoadLevelID);
  r.Asset<LevelData>("LevelData").Field("Levels", &LevelData::Levels).NotEmpty();
  r.Component<LevelManager>("LevelManager")
      .Field("LevelData", &LevelManager::levelData)
      .Operation("StartLevel", &LevelManager::StartLevel)
      .Operation("FinishLevel", &LevelManager::FinishLevel)
      .Operation("ReloadLevel", &LevelManager::ReloadLevel)
      .Operation("LoadLastLevel", &LevelManager::LoadLastLevel)
      .Operation("LoadNextLevel", &LevelManager::LoadNextLevel)
      .Operation("LoadPreviousLevel", &LevelManager::LoadPreviousLevel);

  // Saveables.
  r.Asset<SaveableSO>("SaveableSO").Field("_guid", &SaveableSO::_guid).Field("Loaded", &SaveableSO::Loaded);
  r.Asset<SaveableRuntimeIntVariable>("SaveableRuntimeIntVariable")
      .Base<SaveableSO>()
      .Field("_initialValue", &SaveableRuntimeIntVariable::_initialValue)
      .Field("ValueChanged", &SaveableRuntimeIntVariable::ValueChanged)
      .Operation("SetRuntimeValue", &SaveableRuntimeIntVariable::SetRuntimeValue);
  r.Asset<MovementDataSO>("MovementDataSO")
      .Field("SideMoveSpeed", &MovementDataSO::SideMoveSpeed)
      .Field("ForwardMoveSpeed", &MovementDataSO::ForwardMoveSpeed);
  r.Component<SaveManager>("SaveManager")
      .Field("_saveables", &SaveManager::_saveables)
      .Field("_autoSaveSeconds", &SaveManager::_autoSaveSeconds)
      .Operation("Save", &SaveManager::Save);
  r.Component<IntVariableMonitor>("IntVariableMonitor")
      .Field("_monitorVariable", &IntVariableMonitor::_monitorVariable)
      .Field("_monitorText", &IntVariableMonitor::_monitorText);

  // Input.
  r.Asset<InputChannelSO>("InputChannelSO");
  r.Component<InputManager>("InputManager")
      .Field("OnTapDown", &InputManager::OnTapDown)
      .Field("OnTapUp", &InputManager::OnTapUp);
  r.Enum<OnScreenJoystick::AxisOptions>("AxisOptions", {{"Both", OnScreenJoystick::AxisOptions::Both},
                                                        {"Horizontal", OnScreenJoystick::AxisOptions::Horizontal},
                                                        {"Vertical", OnScreenJoystick::AxisOptions::Vertical}});
  r.Component<OnScreenJoystick>("OnScreenJoystick")
      .Field("handleRange", &OnScreenJoystick::handleRange)
      .Field("deadZone", &OnScreenJoystick::deadZone)
      .Field("axisOptions", &OnScreenJoystick::axisOptions);

  r.Component<UIJoystick>("UIJoystick")
      .Field("_background", &UIJoystick::_background)
      .Field("_inputChannelSO", &UIJoystick::_inputChannelSO)
      .Field("_pressedOpacity", &UIJoystick::_pressedOpacity)
      .Range(0, 1)
      .Field("_maxRange", &UIJoystick::_maxRange)
      .Range(10, 500)
      .Field("_horizontalAxisEnabled", &UIJoystick::_horizontalAxisEnabled)
      .Field("_verticalAxisEnabled", &UIJoystick::_verticalAxisEnabled)
      .Field("_isCenterDynamic", &UIJoystick::_isCenterDynamic);
  r.Component<KeyboardSteering>("KeyboardSteering").Field("_inputChannelSO", &KeyboardSteering::_inputChannelSO);

  // Movers and the character.
  r.Enum<ArcadeIdleMoverType>("ArcadeIdleMoverType",
                              {{"PLAYER", ArcadeIdleMoverType::PLAYER}, {"EMPLOYEE", ArcadeIdleMoverType::EMPLOYEE}});
  r.Component<ArcadeIdleMover>("ArcadeIdleMover")
      .Field("_rbd", &ArcadeIdleMover::_rbd)
      .Field("_movementDataSO", &ArcadeIdleMover::_movementDataSO)
      .Field("_inputChannelSo", &ArcadeIdleMover::_inputChannelSo)
      .Field("ArcadeIdleMoverType", &ArcadeIdleMover::moverType);
  r.Component<PlayerInputController>("PlayerInputController");
  r.Component<PlayerAnimatorController>("PlayerAnimatorController")
      .Operation("PlayDeathAnimation", &PlayerAnimatorController::PlayDeathAnimation);
  r.Component<PlayerColliderSetter>("PlayerColliderSetter")
      .Field("_capsuleCollider", &PlayerColliderSetter::_capsuleCollider)
      .Field("radiusCollider", &PlayerColliderSetter::radiusCollider)
      .Field("radiusHeight", &PlayerColliderSetter::radiusHeight);

  // Items, pools and what carries them; the store's own components.
  RegisterPickableTypes(r);
  RegisterInventoryTypes(r);
  RegisterStoreTypes(r);
  RegisterSpenderTypes(r);
  RegisterProgressionTypes(r);
  RegisterStationTypes(r);  // before the trees: their collectors derive the station base
  RegisterTreeTypes(r);
  RegisterMarketTypes(r);
  RegisterFactoryTypes(r);  // after the stations and the shelves its factories name
  RegisterCustomerTypes(r);
  RegisterCashierTypes(r);  // after the stations, shelves and customers it refers to
}
