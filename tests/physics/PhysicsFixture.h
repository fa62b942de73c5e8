#pragma once
// A world with physics and small helpers to place bodies and count notifications.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physicstest {

constexpr float kStep = 0.02f;  // seconds, one physics step

// Counts what physics tells its object; optional reactions run inside the notification.
struct Recorder : engine::Component {
  int enters = 0, stays = 0, exits = 0, collisions = 0;
  engine::Collider* lastOther = nullptr;
  engine::Collision lastCollision;
  std::function<void(engine::Collider&)> onEnter;

  void OnTriggerEnter(engine::Collider& other) override {
    ++enters;
    lastOther = &other;
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(engine::Collider& other) override {
    ++stays;
    lastOther = &other;
  }
  void OnTriggerExit(engine::Collider& other) override {
    ++exits;
    lastOther = &other;
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    ++collisions;
    lastCollision = c;
  }
};

enum class Body { None, Kinematic, Dynamic };

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : physics(world.AddSystem(std::make_unique<engine::PhysicsWorld>(world))) {}

  // An object at `pos` with a sphere of `radius`, optionally a trigger, optionally with a body
  // (dynamic bodies float: no gravity) and a Recorder.
  engine::Object* Sphere(const std::string& name, const engine::Vec3& pos, float radius,
                         bool trigger, Body body) {
    engine::Object* o = world.CreateObject(name);
    o->GetTransform().SetPosition(pos);
    auto* s = o->AddComponent<engine::SphereCollider>();
    s->SetRadius(radius);
    s->SetTrigger(trigger);
    AddBody(o, body);
    o->AddComponent<Recorder>();
    return o;
  }

  engine::Object* Box(const std::string& name, const engine::Vec3& pos, const engine::Vec3& size,
                      bool trigger, Body body) {
    engine::Object* o = world.CreateObject(name);
    o->GetTransform().SetPosition(pos);
    auto* b = o->AddComponent<engine::BoxCollider>();
    b->SetSize(size);
    b->SetTrigger(trigger);
    AddBody(o, body);
    o->AddComponent<Recorder>();
    return o;
  }

  static void AddBody(engine::Object* o, Body body) {
    if (body == Body::None) return;
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetKinematic(body == Body::Kinematic);
    rb->SetUseGravity(false);
  }

  static Recorder& Rec(engine::Object* o) { return *o->GetComponent<Recorder>(); }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }

  engine::World world;
  engine::PhysicsWorld& physics;
};

}  // namespace physicstest
