/*
 * Places what a level tile carries: a group at a random spot around its centre, or the end portal
 * exactly above it. The generator calls one or the other after positioning the tile, since both
 * read the centre's world position.
 */
#include "game/kit/levelgen/Tile.h"

#include <engine/Transform.h>
#include <engine/World.h>

#include "game/kit/levelgen/Portal.h"

namespace Tillwork::LevelGeneration {

// Falls back to the tile's own position when no centre object is set.
engine::Vec3 Tile::Centre() const {
  const engine::Object* c = _centerPoint.Get();
  return c ? c->GetTransform().Position() : GetTransform().Position();
}

engine::Object* Tile::SpawnGroup(const engine::TemplateRef& group) {
  if (!group) return nullptr;
  engine::World& world = GetWorld();
  // With a centre at x = 10 and a range of 3, the group lands between 7 and 13.
  const float dx = world.GetRandom().Range(-_spawnRange.x, _spawnRange.x);
  const float dz = world.GetRandom().Range(-_spawnRange.y, _spawnRange.y);
  // The group becomes a child of the tile, and the generator keeps no reference of its own to it.
  engine::Object* o = world.Instantiate(group, &GetObject());
  if (!o) return nullptr;
  const engine::Vec3 c = Centre();
  o->GetTransform().SetPosition(engine::Vec3(c.x + dx, c.y + _heightOffsetForGroup, c.z + dz));
  o->GetTransform().SetRotation(glm::angleAxis(glm::radians(180.f), engine::Vec3(0.f, 1.f, 0.f)));
  return o;
}

engine::Object* Tile::SpawnPortal(const engine::TemplateRef& portal, LevelGenerator* blg) {
  if (!portal) return nullptr;
  // Made without a parent, so the generator holds the returned object in order to destroy it with
  // the level.
  engine::Object* o = GetWorld().Instantiate(portal);
  if (!o) return nullptr;
  o->GetTransform().SetPosition(Centre() + engine::Vec3(0.f, _heightOffsetForGroup, 0.f));
  o->GetTransform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  // Passing true makes this the teleporting portal.
  if (auto* p = o->GetComponent<Portal>()) p->Initialize(blg, true);
  return o;
}

}  // namespace Tillwork::LevelGeneration
