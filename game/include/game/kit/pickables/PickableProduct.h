#pragma once
#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Ref.h>

namespace engine {
class Rigidbody;
class Collider;
}  // namespace engine

namespace Tillwork::Pickables {

// Gives a freshly taken product a physics push `delay` seconds after it is enabled.
class PickableProduct : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Collider> col;
  float delay = 0.f;                  // seconds from enable to the push
  bool isSpawnerProduct = false;      // push along world -z instead of along -right
  engine::Vec3 initialRotation{0.f};  // Euler degrees, taken on creation

  // Kinematic body, collider off: the product is about to ride a carrier's pile.
  void DisablePhyiscs();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Push();
  engine::RoutineHandle _pushCall;
};

}  // namespace Tillwork::Pickables
