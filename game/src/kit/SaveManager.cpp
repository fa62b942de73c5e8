#include "game/kit/SaveManager.h"

#include <filesystem>

#include <engine/FileIO.h>
#include <engine/Log.h>
#include <engine/World.h>

namespace Tillwork {

void SaveManager::Awake() {
  // Without a data folder (tools, tests) progress stays in memory, as the preferences do.
  const std::filesystem::path& dir = GetWorld().Config().dataDir;
  savePath = dir.empty() ? std::string() : (dir / "gamedata.json").string();
  _saveData = SaveData();
}

void SaveManager::Start() { Restore(); }

void SaveManager::Restore() {
  // Runs at the first frame, when every object of the scene is enabled and listening.
  std::error_code ec;
  SaveData read;
  bool haveFile = !savePath.empty() && std::filesystem::exists(savePath, ec);
  if (haveFile) {
    std::string error;
    std::vector<std::string> problems;
    auto text = engine::ReadTextFile(savePath, &error);
    bool ok = text && read.FromJson(*text, savePath, problems);
    if (!text) problems.push_back(error);
    for (const std::string& p : problems) engine::Log::Warning("save file: " + p);
    if (!ok) {
      // Keep the damaged file for inspection instead of overwriting it at the next save.
      auto aside = engine::KeepAside(savePath);
      engine::Log::Warning("save file " + savePath + " cannot be read; kept as " +
                           (aside ? aside->string() : std::string("(could not rename)")) +
                           "; every value starts from its default");
      haveFile = false;
    }
  }
  for (DataAssets::SaveableSO* s : _saveables) {
    if (!s) continue;
    const int* stored = haveFile ? read.Find(s->GetGuid()) : nullptr;
    s->RestoreState(stored ? *stored : s->GetDefaultValue());
  }
}

void SaveManager::Save() {
  for (DataAssets::SaveableSO* s : _saveables)
    if (s) _saveData.Set(s->GetGuid(), s->CaptureState());
  _sinceSave = 0.f;
  if (savePath.empty()) return;
  std::string error;
  if (!engine::WriteFileAtomic(savePath, _saveData.ToJson(), &error))
    engine::Log::Error("cannot write the save file: " + error);
}

void SaveManager::Update() {
  if (_autoSaveSeconds <= 0.f) return;
  _sinceSave += GetWorld().GetTime().deltaTime;
  if (_sinceSave >= _autoSaveSeconds) Save();
}

void SaveManager::OnApplicationPause(bool paused) {
  if (paused) Save();
}

void SaveManager::OnApplicationQuit() { Save(); }

}  // namespace Tillwork
