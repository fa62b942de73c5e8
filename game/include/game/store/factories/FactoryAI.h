#pragma once
#include <engine/Component.h>
#include <engine/Object.h>
#include <engine/Ref.h>

class MarketShelf;

// The designer's note of a factory's shelf and collection point; nothing reads it while playing.
class FactoryAI : public engine::Component {
 public:
  engine::Ref<MarketShelf> MarketShelfToGo;
  engine::Ref<engine::Object> FactoryCollectPoint;
};
