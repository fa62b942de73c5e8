// A scene file (scenes/*.json), checked the way every scene of the build is at start: read,
// parsed and built where nobody sees it, against the shipped assets and templates.
#include <engine/SceneManager.h>

#include "FuzzSupport.h"
#include "ShippedWorld.h"

namespace {
cs_fuzz::ScratchDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs_fuzz::QuietLog();
  g_dir = new cs_fuzz::ScratchDir();
  cs_fuzz::ShippedWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World& world = cs_fuzz::ShippedWorld();
  cs_fuzz::WriteInput(g_dir->Path() / "scenes" / "Fuzz.json", data, size);
  world.Scenes().SetBuildList({{"Fuzz", "scenes/Fuzz.json"}}, g_dir->Path());
  const engine::Status checked = world.Scenes().ValidateBuild();
  if (!checked && checked.error().rfind("scenes/Fuzz.json", 0) != 0)
    cs_fuzz::Broken("a refused scene whose message does not name its file");
  return 0;
}
