#pragma once

namespace engine {

class Object;

// An engine service that the frame loop drives (physics, navigation, input, audio...).
// Hooks run in the order the systems were added.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void OnFrameBegin() {}                  // before Start and the physics steps
  virtual void OnFixedStep(float /*seconds*/) {}  // after FixedUpdate, each physics step
  virtual void OnFrameEnd() {}                    // after LateUpdate and destruction
};

}  // namespace engine
