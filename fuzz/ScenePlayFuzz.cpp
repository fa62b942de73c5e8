// A scene file played: one that passes the start-up check is loaded into the shipped world, its
// objects woken and run for half a second of game time, then unloaded. Reaches what the dry build
// cannot: the components' own start-up and first frames on whatever values the file gave them.
#include <engine/SceneManager.h>

#include "FuzzSupport.h"
#include "ShippedWorld.h"

namespace {
cs_fuzz::ScratchDir* g_dir = nullptr;
constexpr int kFrames = 30;  // at 60 a second
}  // namespace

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
  if (!world.Scenes().ValidateBuild()) return 0;
  if (!world.Scenes().LoadScene("Fuzz"))
    cs_fuzz::Broken("a scene that passed the check does not load");
  for (int i = 0; i < kFrames; ++i) world.Step(1.f / 60.f);
  world.Scenes().UnloadAll();
  return 0;
}
