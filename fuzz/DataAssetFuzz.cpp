// A data asset file (data/*.json), read beside the shipped assets and templates, which its fields
// may name; whatever it holds, nothing of it is kept after.
#include <engine/AssetDatabase.h>
#include <engine/DataError.h>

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
  cs_fuzz::WriteInput(g_dir->Path() / "data" / "Fuzz.json", data, size);
  const engine::AssetDatabase::Mark before = world.Assets().Current();
  try {
    world.Assets().LoadFolder(g_dir->Path(), world);
  } catch (const engine::DataError& e) {
    if (std::string_view(e.what()).rfind("data/Fuzz.json", 0) != 0)
      cs_fuzz::Broken("a refused asset file whose message does not name its file");
    const engine::AssetDatabase::Mark after = world.Assets().Current();
    if (after.assets != before.assets || after.templates != before.templates)
      cs_fuzz::Broken("a refused asset file was kept");
  }
  world.Assets().RollBack(before);
  return 0;
}
