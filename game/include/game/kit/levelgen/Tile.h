#pragma once
#include <engine/Component.h>
#include <engine/DataAsset.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Ref.h>

namespace Tillwork::LevelGeneration {

class LevelGenerator;

// One piece of a side level. Groups are placed at random around its centre; the next tile
// begins at its end point.
class Tile : public engine::Component {
 public:
  engine::Vec2 _spawnRange{0.f};             // half-extents, x along world x, y along world z
  engine::Ref<engine::Object> _centerPoint;  // the tile's centre
  engine::Ref<engine::Object> _endPoint;     // where the next tile begins
  float _heightOffsetForGroup = 0.f;         // above the centre, for groups and the end portal

  [[nodiscard]] engine::Object* GetEndPoint() const { return _endPoint.Get(); }
  // A copy of the group at a random point of the spawn range, turned half round about the
  // vertical, a child of this tile. Answers the copy (null when the template is unset).
  engine::Object* SpawnGroup(const engine::TemplateRef& group);
  // A copy of the portal over the centre, teleporting, not a child of the tile.
  engine::Object* SpawnPortal(const engine::TemplateRef& portal, LevelGenerator* blg);

 private:
  [[nodiscard]] engine::Vec3 Centre() const;
};

}  // namespace Tillwork::LevelGeneration
