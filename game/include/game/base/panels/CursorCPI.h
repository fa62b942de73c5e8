#pragma once
#include <engine/Ref.h>
#include <engine/animation/Animator.h>
#include <engine/ui/Canvas.h>

// An image that follows the pointer on the interface and pulses on each press (the animator
// trigger "Active" on its own object; the pulse itself is the controller's).
class CursorCPI : public engine::Component {
 public:
  engine::Ref<engine::Canvas> myCanvas;  // the canvas it lives on

  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::Animator> anim;  // found on the object at the first frame
};
