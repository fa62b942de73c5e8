// prefs.json, the preferences: any file loads (members that cannot be used are skipped, a file
// that cannot be used is set aside), and what was loaded survives the next write unchanged.
#include <engine/Prefs.h>

#include "FuzzSupport.h"

namespace {

cs_fuzz::ScratchDir* g_dir = nullptr;

// The keys the game reads, and two more that seeds use.
constexpr const char* kKeys[] = {
    "LastLevel", "FakeLevel", "Coin", "UnlockerIndex", "Cashier", "SoundStatus", "Volume", "a", ""};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs_fuzz::QuietLog();
  g_dir = new cs_fuzz::ScratchDir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cs_fuzz::WriteInput(g_dir->Path() / "prefs.json", data, size);
  {
    engine::Prefs first(g_dir->Path());
    first.SetInt("FuzzProbe", 1);  // forces a write of everything loaded
    engine::Prefs second(g_dir->Path());
    if (second.GetInt("FuzzProbe") != 1) cs_fuzz::Broken("a change was not written");
    for (const char* key : kKeys) {
      if (first.HasKey(key) != second.HasKey(key) ||
          first.GetInt(key, -1) != second.GetInt(key, -1) ||
          first.GetString(key, "?") != second.GetString(key, "?"))
        cs_fuzz::Broken("a preference changed through a write");
      const float a = first.GetFloat(key, -1.f), b = second.GetFloat(key, -1.f);
      if (a != b && !(a != a && b != b))
        cs_fuzz::Broken("a float preference changed through a write");
    }
  }
  g_dir->Clear();
  return 0;
}
