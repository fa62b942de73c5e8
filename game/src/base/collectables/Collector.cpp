/*
 * Turns trigger and collision contacts into a Collect call on what was touched. Both prefer the
 * rigidbody's object to the collider's, so touching one part of a compound body searches the whole
 * of it.
 */
#include "game/base/collectables/Collector.h"

#include <engine/Object.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Collision.h>
#include <engine/physics/Rigidbody.h>

#include "game/base/collectables/ICollectable.h"

void Collector::OnTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.AttachedRigidbody();
  CollectFrom(body ? body->GetObject() : other.GetObject());
}

void Collector::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.rigidbody)
    CollectFrom(collision.rigidbody->GetObject());
  else if (collision.collider)
    CollectFrom(collision.collider->GetObject());
}

void Collector::CollectFrom(engine::Object& body) {
  // One contact collects one collectable, the first found, even if the body carries several.
  if (ICollectable* c = body.GetComponentInChildren<ICollectable>()) c->Collect(*this);
}
