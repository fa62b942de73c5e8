#pragma once
#include <cstdint>

#include "engine/DataAsset.h"
#include "engine/Math.h"

namespace engine {

// The shapes interface images are drawn as: our interface is shapes and colours, not pictures.
enum class SpriteShape : uint8_t { Rect, Rounded, Disc, Ring };

// What an image's sprite name stands for, from the data files: a shape and a tint (multiplying
// the image's colour). Names no sprite asset declares fall back on ShapeOfSprite.
class Sprite : public DataAsset {
 public:
  SpriteShape shape = SpriteShape::Rounded;
  Vec4 color{1.f, 1.f, 1.f, 1.f};
};

}  // namespace engine
