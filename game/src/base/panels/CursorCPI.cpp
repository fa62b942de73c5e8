/*
 * Keeps its object under the pointer by taking the pointer position from screen to canvas to world
 * space each frame, and sets the animator's trigger on a press; without a canvas or an input
 * system nothing happens.
 */
#include "game/base/panels/CursorCPI.h"

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/input/Input.h>

void CursorCPI::Start() { anim = GetObject().GetComponent<engine::Animator>(); }

void CursorCPI::Update() {
  engine::Canvas* canvas = myCanvas.Get();
  const engine::Input* input = GetWorld().GetSystem<engine::Input>();
  if (!canvas || !input) return;
  const engine::Vec2 local = canvas->ScreenToCanvasPoint(input->PointerPosition());
  GetTransform().SetPosition(canvas->CanvasToWorldPoint(local));
  if (input->PointerDown())
    if (engine::Animator* a = anim.Get()) a->SetTrigger("Active");
}
