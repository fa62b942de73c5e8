#pragma once
#include <array>

#include <engine/Math.h>
#include <engine/physics/Bounds.h>

namespace engine {
class Object;
}

// Small stateless helpers of the template: box geometry, a dictionary's reverse look-up and a
// deferred destroy. Nothing in the store calls them; they are there for scenes and components
// to come.
class Utilities {
 public:
  Utilities() = delete;

  // Destroys the object at the end of this frame (the engine's usual destroy): this build has
  // no editor mode in which an object would go at once. Null is ignored.
  static void DestroyExtended(engine::Object* object);

  // The key of the first entry, in the dictionary's own order, whose value equals `value`; a
  // value-initialised key when none does.
  template <class Dictionary>
  [[nodiscard]] static typename Dictionary::key_type KeyByValue(
      const Dictionary& dictionary, const typename Dictionary::mapped_type& value) {
    for (const auto& [key, v] : dictionary)
      if (v == value) return key;
    return typename Dictionary::key_type{};
  }

  // The box's eight corners, x slowest and z fastest: (−,−,−), (−,−,+), (−,+,−), (−,+,+),
  // (+,−,−), ... (+,+,+); around the box's centre when includePosition, else around the origin.
  [[nodiscard]] static std::array<engine::Vec3, 8> GetCorners(const engine::Bounds& box,
                                                              bool includePosition);

  // The world-aligned box that holds `box` (in the object's local space) once the object's
  // rotation and scale are applied, measured from the object's world position.
  [[nodiscard]] static engine::Bounds TransformBounds(const engine::Object& object,
                                                      const engine::Bounds& box);

  // The box, aligned to the object's local axes, that holds the world box `box` seen from the
  // object's local space.
  [[nodiscard]] static engine::Bounds InverseTransformBounds(const engine::Object& object,
                                                             const engine::Bounds& box);

  // The component-wise product.
  [[nodiscard]] static engine::Vec3 Times(const engine::Vec3& a, const engine::Vec3& b) {
    return a * b;
  }
};
