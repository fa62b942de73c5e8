/*
 * Finds scene objects by name or path; among roots of the same name the first wins.
 */
#include "engine/Scene.h"

namespace engine {

Object* Scene::FindRoot(std::string_view name) const {
  for (const auto& r : roots_)
    if (r->Name() == name) return r.get();
  return nullptr;
}

Object* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  Object* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  // For "Level/Door/Knob" the root "Level" is asked for "Door/Knob".
  return root->FindChild(path.substr(slash + 1));
}

}  // namespace engine
