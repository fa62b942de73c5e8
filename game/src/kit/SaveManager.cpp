#include "game/kit/SaveManager.h"

#include <algorithm>
#include <filesystem>

#include <engine/FileIO.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/World.h>

// The file is read when the manager is created and applied at its first frame: the saveables
// then, once every object of the scene listens; the preference copies at once, so that the
// restorers that read those preferences at their first frame (the unlock chain) see them
// raised whatever order the first frame runs them in.
//
// Entries that cannot be used are never lost: before anything is restored from a file that has
// some, a copy of the file is kept as "gamedata.json.broken" (older copies shift to .broken.1 ...
// .broken.4), since the next save replaces the file with the defaults in their place. A file
// that cannot be read at all is moved aside under the same names.

namespace Tillwork {

namespace {
constexpr const char* kCopyPrefix = "pref:";

SaveRecord* RecordOf(engine::World& world) { return world.GetSystem<SaveRecord>(); }
}  // namespace

std::string SaveManager::PreferenceCopyId(const std::string& key) { return kCopyPrefix + key; }

void SaveManager::Awake() {
  // Without a data folder (tools, tests) progress stays in memory, as the preferences do.
  const std::filesystem::path& dir = GetWorld().Config().dataDir;
  savePath = dir.empty() ? std::string() : (dir / "gamedata.json").string();
  _saveData = SaveData();
  _preferenceCopies.clear();
  SaveCarryOver* carry = GetWorld().GetSystem<SaveCarryOver>();
  if (carry && carry->next) {
    // The level rebuilt in place: the values in memory, never the file.
    _read = std::move(*carry->next);
    carry->next.reset();
    _haveFile = true;
  } else {
    Read();
  }
  RaisePreferencesFromCopies();
}

void SaveManager::Start() {
  // Runs at the first frame, when every object of the scene is enabled and listening.
  _restored = true;
  for (DataAssets::SaveableSO* s : _saveables) {
    if (!s) continue;
    const int* stored = _haveFile ? _read.Find(s->GetGuid()) : nullptr;
    s->RestoreState(stored ? *stored : s->GetDefaultValue());
  }
}

void SaveManager::Read() {
  _read = SaveData();
  _haveFile = false;
  if (savePath.empty()) return;
  // A kill during a write leaves its temporary; the file beside it is the last whole version.
  if (engine::RemoveStaleTemporary(savePath))
    engine::Log::Info("save file: removed " + engine::TemporaryPathOf(savePath).string() +
                      ", left by an interrupted write");
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(savePath, ec))) return;

  std::vector<std::string> problems;
  auto text = engine::ReadTextFile(savePath);
  const bool ok = text && _read.FromJson(*text, savePath, problems);
  if (!text) problems.push_back(text.error());
  if (!ok) {
    // Keep the damaged file for inspection instead of overwriting it at the next save.
    auto aside = engine::KeepAside(savePath);
    engine::Log::Warning("save file " + savePath + " cannot be read (" +
                         (problems.empty() ? std::string("unknown reason") : problems.front()) +
                         "); kept as " +
                         (aside ? aside->string() : std::string("(could not rename)")) +
                         "; every value starts from its default");
    _read = SaveData();
    return;
  }
  _haveFile = true;
  if (!_read.Skipped().empty()) {
    auto copy = engine::KeepCopyAside(savePath);
    std::string names;
    for (const std::string& s : _read.Skipped()) names += (names.empty() ? "" : ", ") + s;
    engine::Log::Warning("save file " + savePath + ": skipped " + names +
                         "; a copy of the file is kept as " +
                         (copy ? copy->string() : std::string("(could not copy)")) +
                         "; the skipped entries start from their defaults");
  }
  // What remains are identifiers listed twice: nothing is lost, the first value counts.
  for (const std::string& p : problems)
    if (p.find("listed again") != std::string::npos) engine::Log::Warning("save file: " + p);
}

void SaveManager::RaisePreferencesFromCopies() {
  if (!_haveFile) return;
  engine::Prefs& prefs = GetWorld().GetPrefs();
  const std::string prefix = kCopyPrefix;
  for (const auto& [id, value] : _read.Saves()) {
    if (id.rfind(prefix, 0) != 0) continue;
    const std::string key = id.substr(prefix.size());
    _preferenceCopies.push_back(key);
    // A copy ahead of the preference: the run that wrote it was stopped before the preference.
    if (!prefs.HasKey(key) || prefs.GetInt(key, 0) < value) {
      engine::Log::Info("preference \"" + key + "\" raised to " + std::to_string(value) +
                        " from the save file");
      prefs.SetInt(key, value);
    }
  }
}

bool SaveManager::Save() { return Write(nullptr); }

std::optional<SaveData> SaveManager::Snapshot() const {
  if (!_restored) return std::nullopt;
  SaveData data = _saveData;
  Capture(data, nullptr);
  return data;
}

void SaveManager::Capture(SaveData& into, const Overrides* copies) const {
  for (DataAssets::SaveableSO* s : _saveables)
    if (s) into.Set(s->GetGuid(), s->CaptureState());
  const engine::Prefs& prefs = GetWorld().GetPrefs();
  for (const std::string& key : _preferenceCopies) {
    int value = prefs.GetInt(key, 0);
    if (copies)
      for (const auto& [k, v] : *copies)
        if (k == key) value = v;
    into.Set(PreferenceCopyId(key), value);
  }
}

bool SaveManager::Write(const Overrides* copies) {
  // Before the first frame the variables do not hold the player's values yet (a quit in the
  // frame the level came up): writing them would replace the saved progress with defaults.
  if (!_restored) return true;
  Capture(_saveData, copies);
  _sinceSave = 0.f;
  if (savePath.empty()) return true;
  const std::string json = _saveData.ToJson();
  const engine::Status written = engine::WriteFileAtomic(savePath, json);
  const bool ok = written.ok();
  if (!ok) engine::Log::Error("cannot write the save file: " + written.error());
  if (SaveRecord* record = RecordOf(GetWorld())) {
    ++record->attempts;
    record->lastWritten = ok;
    if (ok) {
      ++record->written;
      record->Saved.Invoke(_saveData);
    } else {
      record->lastFailure = written.error();
    }
  }
  return ok;
}

void SaveManager::SaveThenSetPreference(engine::World& world, const std::string& key, int value) {
  SaveThenSetPreferences(world, {{key, value}});
}

void SaveManager::SaveThenSetPreferences(engine::World& world, const Overrides& values) {
  if (SaveManager* manager = world.FindObjectOfType<SaveManager>()) {
    for (const auto& [key, value] : values)
      if (std::find(manager->_preferenceCopies.begin(), manager->_preferenceCopies.end(), key) ==
          manager->_preferenceCopies.end())
        manager->_preferenceCopies.push_back(key);
    // Written whether or not the file could be: the run goes on with what it bought.
    (void)manager->Write(&values);
  }
  for (const auto& [key, value] : values) world.GetPrefs().SetInt(key, value);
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
