/*
 * Recolours the mesh renderers of a player's figure to show the worn shop item. Awake stores each
 * renderer's colour, Start applies the saved preference, and each later Wear first puts those
 * colours back, so looks do not pile up. Awake must therefore run before the first Wear.
 */
#include "game/base/shop/PlayerOutfit.h"

#include <engine/Log.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/World.h>
#include <engine/render/MeshRenderer.h>

#include "game/base/PlayerPrefKeys.h"

namespace {

void Renderers(engine::Object& object, std::vector<engine::MeshRenderer*>& out) {
  out.clear();
  object.GetComponents<engine::MeshRenderer>(out);
}

}  // namespace

void PlayerOutfit::Awake() {
  thread_local std::vector<engine::MeshRenderer*> meshes;
  Renderers(GetObject(), meshes);
  ownColors_.clear();
  for (engine::MeshRenderer* m : meshes) ownColors_.push_back(m->color);
}

void PlayerOutfit::Start() { Wear(GetWorld().GetPrefs().GetString(PlayerPrefKeys::WornItem)); }

void PlayerOutfit::Wear(const std::string& itemName) {
  thread_local std::vector<engine::MeshRenderer*> meshes;
  Renderers(GetObject(), meshes);
  for (size_t i = 0; i < meshes.size() && i < ownColors_.size(); ++i)
    meshes[i]->color = ownColors_[i];
  worn_.clear();
  for (const OutfitLook& look : looks) {
    // An empty name matches no look, so it takes the outfit off.
    if (look.itemName != itemName || itemName.empty()) continue;
    for (int index : look.part == OutfitPart::Hat ? hatMeshes : apronMeshes) {
      // With 3 renderers the indices 0 to 2 are valid; 3 is logged and skipped while the rest are
      // still coloured.
      if (index < 0 || static_cast<size_t>(index) >= meshes.size()) {
        engine::Log::Error("PlayerOutfit on " + GetObject().Name() + ": mesh index " +
                           std::to_string(index) + " is not among its " +
                           std::to_string(meshes.size()) + " MeshRenderers");
        continue;
      }
      meshes[static_cast<size_t>(index)]->color = look.color;
    }
    // Set even when an index was bad: worn_ names the look chosen, not the meshes coloured.
    worn_ = itemName;
    break;
  }
}

void PlayerOutfit::WearPreferenceIn(engine::World& world) {
  thread_local std::vector<PlayerOutfit*> found;
  found.clear();
  world.FindObjectsOfType<PlayerOutfit>(found, false);
  const std::string worn = world.GetPrefs().GetString(PlayerPrefKeys::WornItem);
  for (PlayerOutfit* outfit : found) outfit->Wear(worn);
}
