#pragma once
#include <string>
#include <vector>

#include <engine/Component.h>

#include "game/kit/SaveData.h"
#include "game/kit/SaveableSO.h"

namespace Tillwork {

// Restores every listed saveable at its first frame and writes them all to "gamedata.json"
// when the application pauses or quits, and every `_autoSaveSeconds` of play.
class SaveManager : public engine::Component {
 public:
  std::vector<DataAssets::SaveableSO*> _saveables;
  float _autoSaveSeconds = 30.f;  // seconds of play between saves; 0 turns it off
  static inline std::string savePath;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Writes the save file now.
  void Save();

 private:
  void Restore();
  SaveData _saveData;
  float _sinceSave = 0.f;
};

}  // namespace Tillwork
