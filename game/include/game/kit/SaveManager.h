#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <engine/Component.h>
#include <engine/Event.h>
#include <engine/WorldSystem.h>

#include "game/kit/SaveData.h"
#include "game/kit/SaveableSO.h"

namespace engine {
class World;
}

namespace Tillwork {

// What became of a world's saves, for the program that runs it: a run whose saves all failed
// lost its progress. Added to the world by the program (and by tests); a save manager in a
// world without one records nothing.
class SaveRecord : public engine::WorldSystem {
 public:
  int attempts = 0;          // writes of the save file tried
  int written = 0;           // of which succeeded
  bool lastWritten = false;  // the latest attempt succeeded
  std::string lastFailure;   // "<path>: <reason>" of the latest failed attempt
  // Raised after every successful write with the record just written (a program logs it).
  engine::Action<const SaveData&> Saved;
};

// Values that a level rebuilt in place (the data files reloaded) carries over from the level it
// replaces: the next save manager to wake restores these instead of reading the save file, which
// may be older than what was played. Added by the program that reloads; emptied once taken.
class SaveCarryOver : public engine::WorldSystem {
 public:
  std::optional<SaveData> next;
};

// Restores every listed saveable at its first frame and writes them all to "gamedata.json"
// when the application pauses or quits, and every `_autoSaveSeconds` of play.
//
// The save file also carries copies of integer preferences that stand for something bought
// with a saved variable (the unlock chain's position, later upgrade levels), under the
// identifier PreferenceCopyId(key). SaveThenSetPreference writes the file first, with the price
// already taken and the copy already raised, then the preference; when a kill comes between
// the two, the next start finds the copy ahead and raises the preference to it. Either way the
// money and what it bought move together.
class SaveManager : public engine::Component {
 public:
  using Overrides = std::vector<std::pair<std::string, int>>;  // preference key, value

  std::vector<DataAssets::SaveableSO*> _saveables;
  float _autoSaveSeconds = 30.f;  // seconds of play between saves; 0 turns it off
  static inline std::string savePath;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Writes the save file now (nothing before the first frame has restored the saveables).
  // False when it could not be written (logged).
  bool Save();
  // What the next save would write (the saveables' values and the preference copies), without
  // writing it; nothing before the first frame has restored the saveables.
  [[nodiscard]] std::optional<SaveData> Snapshot() const;

  // The save file's identifier for its copy of preference `key`.
  [[nodiscard]] static std::string PreferenceCopyId(const std::string& key);
  // Writes the save file of `world`'s save manager with the copy of preference `key` at
  // `value`, then sets the preference. Without a save manager, only the preference.
  static void SaveThenSetPreference(engine::World& world, const std::string& key, int value);
  // The same for several preferences at once: one write of the file with every copy, then the
  // preferences in order.
  static void SaveThenSetPreferences(engine::World& world, const Overrides& values);

 private:
  void Read();
  void RaisePreferencesFromCopies();
  bool Write(const Overrides* copies);
  void Capture(SaveData& into, const Overrides* copies) const;

  SaveData _saveData;
  float _sinceSave = 0.f;
  SaveData _read;                              // the file as read at creation
  bool _haveFile = false;                      // `_read` holds a usable file
  bool _restored = false;                      // the first frame has restored the saveables
  std::vector<std::string> _preferenceCopies;  // keys whose copy every save writes
};

}  // namespace Tillwork
