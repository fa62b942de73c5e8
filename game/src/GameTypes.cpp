#include "game/GameTypes.h"

#include <engine/TypeRegistry.h>

#include "game/base/GameManager.h"
#include "game/base/InputManager.h"
#include "game/base/OnScreenJoystick.h"
#include "game/base/InitManager.h"
#include "game/base/LevelData.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"
#include "game/kit/IntVariableMonitor.h"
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
  r.Asset<LevelData>("LevelData").Field("Levels", &LevelData::Levels);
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
}
