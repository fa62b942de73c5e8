/*
 * Holds the screen size as a world system, with a shared default for worlds that have none.
 */
#include "engine/ui/Screen.h"

#include <memory>

#include "engine/World.h"

namespace engine {

Screen& Screen::Install(World& world) {
  if (Screen* s = world.GetSystem<Screen>()) return *s;
  return world.AddSystem(std::make_unique<Screen>());
}

const Screen& Screen::Get(const World& world) {
  if (const Screen* s = world.GetSystem<Screen>()) return *s;
  static const Screen kDefault;
  return kDefault;
}

// At least one pixel each way, so a canvas scale divided from it stays above zero.
void Screen::SetSize(Vec2 pixels) { size_ = glm::max(pixels, Vec2(1.f)); }

}  // namespace engine
