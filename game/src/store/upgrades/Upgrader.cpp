/*
 * Keeps a panel open while at least one object with an InventoryManager is inside the trigger:
 * enter, exit and a sweep each frame edit one list of references, and Show then matches the panel
 * to whether that list is empty.
 */
#include "game/store/upgrades/Upgrader.h"

#include <algorithm>

#include <engine/physics/Collider.h>

#include "game/kit/inventory/InventoryManager.h"

void Upgrader::Awake() {
  _inside.reserve(8);
  Show();
}

void Upgrader::OnTriggerEnter(engine::Collider& other) {
  engine::Object& body = other.GetObject();
  if (!body.GetComponent<Tillwork::InventoryManager>()) return;
  // One entry per object, so a repeated enter adds nothing.
  const bool known =
      std::any_of(_inside.begin(), _inside.end(),
                  [&](const engine::Ref<engine::Object>& r) { return r.Get() == &body; });
  if (!known) _inside.emplace_back(&body);
  Show();
}

void Upgrader::OnTriggerExit(engine::Collider& other) {
  engine::Object* body = &other.GetObject();
  std::erase_if(_inside, [&](const engine::Ref<engine::Object>& r) { return r.Get() == body; });
  Show();
}

void Upgrader::Update() {
  // A carrier removed or put away while inside never leaves through the trigger.
  const size_t before = _inside.size();
  std::erase_if(_inside, [](const engine::Ref<engine::Object>& r) {
    const engine::Object* o = r.Get();
    return !o || !o->ActiveInHierarchy();
  });
  if (_inside.size() != before) Show();
}

void Upgrader::Show() {
  engine::Object* panel = CanvasToOpen.Get();
  if (!panel) return;
  const bool open = !_inside.empty();
  // SetActive runs just when the state differs, so calling Show again costs nothing.
  if (panel->ActiveSelf() != open) panel->SetActive(open);
}
