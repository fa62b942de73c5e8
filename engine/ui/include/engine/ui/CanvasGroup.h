#pragma once
#include "engine/Component.h"

namespace engine {

// Fades and gates a whole branch of the interface. Groups nest: the alphas multiply and the
// flags are and-ed up the hierarchy, except that a group which ignores its parents starts
// afresh. A disabled group (or one on an inactive object) counts for nothing.
class CanvasGroup : public Component {
 public:
  float alpha = 1.f;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void SetAlpha(float a) { alpha = a; }

  struct State {
    float alpha = 1.f;
    bool blocksRaycasts = true;
    bool interactable = true;
  };
  // What the groups on `object` and its ancestors make of it.
  [[nodiscard]] static State Resolve(const Object& object);
  // `parent` (the state of the object's parent) with the object's own groups applied.
  [[nodiscard]] static State Apply(State parent, const Object& object);
};

}  // namespace engine
