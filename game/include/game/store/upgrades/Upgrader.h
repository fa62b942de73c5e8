#pragma once
#include <vector>

#include <engine/Component.h>
#include <engine/Object.h>
#include <engine/Ref.h>

namespace engine {
class Collider;
}

// A station's zone: its panel is open while at least one carrier (a body with an
// InventoryManager) stands in it and closes when the last one leaves, so an employee walking
// through never closes it under the player.
class Upgrader : public engine::Component {
 public:
  engine::Ref<engine::Object> CanvasToOpen;  // the station's panel

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  [[nodiscard]] size_t CarriersInside() const { return _inside.size(); }

 private:
  void Show();
  std::vector<engine::Ref<engine::Object>> _inside;  // carriers, once each
};
