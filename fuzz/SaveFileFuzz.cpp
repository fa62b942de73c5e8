// gamedata.json, the save file, on both roads it takes: the record's own reading, and the save
// manager's restore at the first frame, which sets a damaged file aside and starts from the
// defaults. Whatever the file held, the next save writes a file that reads back whole.
#include <engine/AssetDatabase.h>
#include <engine/FileIO.h>
#include <engine/World.h>

#include "game/kit/SaveData.h"
#include "game/kit/SaveManager.h"
#include "game/kit/SaveableRuntimeIntVariable.h"

#include "FuzzSupport.h"

namespace {

using Tillwork::SaveData;
using Tillwork::SaveManager;
using Tillwork::DataAssets::SaveableRuntimeIntVariable;

cs_fuzz::ScratchDir* g_dir = nullptr;

// The shipped money's identifier (assets/data/variables.json), so seeds restore something.
constexpr const char* kMoneyGuid = "3f6c2a1e-money-7d41";

void Restore(const uint8_t* data, size_t size) {
  const cs_fuzz::fs::path file = g_dir->Path() / "gamedata.json";
  cs_fuzz::WriteInput(file, data, size);
  {
    engine::World world(engine::WorldConfig{0, g_dir->Path(), {}});
    auto& money = world.Assets().Add<SaveableRuntimeIntVariable>("Money");
    money._guid = kMoneyGuid;
    money._initialValue = 7;
    auto& other = world.Assets().Add<SaveableRuntimeIntVariable>("Other");
    other._guid = "other";
    engine::Object* o = world.CreateObject("SaveManager");
    o->SetActive(false);
    auto* manager = o->AddComponent<SaveManager>();
    manager->_saveables = {&money, &other};
    o->SetActive(true);
    world.Step(1.f / 60.f);  // the first frame restores
    const int restoredMoney = money.RuntimeValue();
    const int restoredOther = other.RuntimeValue();
    world.Quit();  // and quitting saves

    const auto text = engine::ReadTextFile(file);
    if (!text) cs_fuzz::Broken("no save file after quitting");
    SaveData back;
    std::vector<std::string> problems;
    if (!back.FromJson(*text, "gamedata.json", problems) || !problems.empty())
      cs_fuzz::Broken("the file just saved does not read back whole");
    const int* m = back.Find(kMoneyGuid);
    const int* x = back.Find("other");
    if (!m || *m != restoredMoney || !x || *x != restoredOther)
      cs_fuzz::Broken("the file just saved lost a value");
  }
  g_dir->Clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs_fuzz::QuietLog();
  g_dir = new cs_fuzz::ScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SaveData record;
  std::vector<std::string> problems;
  if (!record.FromJson(std::string(cs_fuzz::AsText(data, size)), "gamedata.json", problems) &&
      problems.empty())
    cs_fuzz::Broken("a refused save file with no reason given");
  Restore(data, size);
  return 0;
}
