// build.json, the list of scenes: read into a world that already holds the shipped assets, with
// the shipped scenes beside it, so a sound list goes on to check each scene it names.
#include <engine/AssetDatabase.h>
#include <engine/Project.h>

#include "FuzzSupport.h"
#include "ShippedWorld.h"

namespace {
cs_fuzz::ScratchDir* g_dir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs_fuzz::QuietLog();
  g_dir = new cs_fuzz::ScratchDir();
  cs_fuzz::ShippedWorld();
  std::error_code ec;
  cs_fuzz::fs::create_directory_symlink(CS_SOURCE_DIR "/assets/scenes", g_dir->Path() / "scenes",
                                        ec);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::World& world = cs_fuzz::ShippedWorld();
  cs_fuzz::WriteInput(g_dir->Path() / "build.json", data, size);
  const engine::AssetDatabase::Mark before = world.Assets().Current();
  if (const engine::Status loaded = engine::LoadProject(world, g_dir->Path()); !loaded) {
    const engine::AssetDatabase::Mark after = world.Assets().Current();
    if (after.assets != before.assets || after.templates != before.templates)
      cs_fuzz::Broken("a refused build list kept assets");
    if (loaded.error().empty()) cs_fuzz::Broken("a refused build list with no reason given");
  }
  return 0;
}
