#pragma once
// One file of the assets folder (a data asset or a template), read beside the shipped assets
// and templates, which its fields may name. A refusal must name the file and keep nothing of it;
// whatever the file holds, nothing of it is kept after. The data asset and template targets differ
// only in the subfolder the input is written to.
#include <cstdint>
#include <string>
#include <string_view>

#include <engine/AssetDatabase.h>
#include <engine/DataError.h>

#include "FuzzSupport.h"
#include "ShippedWorld.h"

namespace cs_fuzz {

inline ScratchDir& AssetScratch() {
  static ScratchDir* dir =
      new ScratchDir();  // kept for the process, which libFuzzer ends with exit()
  return *dir;
}

inline void InitializeAssetFileTarget() {
  QuietLog();
  (void)AssetScratch();
  ShippedWorld();
}

// `subfolder` is "data" or "templates"; `noun` names the file kind in the failure lines.
inline int LoadOneAssetFile(std::string_view subfolder, std::string_view noun, const uint8_t* data,
                            size_t size) {
  engine::World& world = ShippedWorld();
  const std::string file = std::string(subfolder) + "/Fuzz.json";
  WriteInput(AssetScratch().Path() / file, data, size);
  const engine::AssetDatabase::Mark before = world.Assets().Current();
  try {
    world.Assets().LoadFolder(AssetScratch().Path(), world);
  } catch (const engine::DataError& e) {
    if (std::string_view(e.what()).rfind(file, 0) != 0)
      Broken(("a refused " + std::string(noun) + " whose message does not name its file").c_str());
    const engine::AssetDatabase::Mark after = world.Assets().Current();
    if (after.assets != before.assets || after.templates != before.templates)
      Broken(("a refused " + std::string(noun) + " was kept").c_str());
  }
  world.Assets().RollBack(before);
  return 0;
}

}  // namespace cs_fuzz
