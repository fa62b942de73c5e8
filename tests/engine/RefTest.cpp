#include "engine/Ref.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Handle.h"

namespace enginetest {
namespace {

using engine::HandleId;
using engine::HandleTable;
using engine::Object;
using engine::Ref;

class RefTest : public EngineFixture {};

TEST_F(RefTest, HandlesAreNeverReusedForANewOccupant) {
  HandleTable& table = HandleTable::Get();
  const size_t before = table.LiveCount();
  int a = 0, b = 0;
  const HandleId first = table.Acquire(&a);
  EXPECT_EQ(table.Resolve(first), &a);
  table.Release(first);
  EXPECT_EQ(table.Resolve(first), nullptr);
  const HandleId second = table.Acquire(&b);
  EXPECT_EQ(second.index, first.index);  // the slot is reused...
  EXPECT_NE(second, first);              // ...under a new generation
  EXPECT_EQ(table.Resolve(first), nullptr);
  EXPECT_EQ(table.Resolve(second), &b);
  EXPECT_EQ(table.Resolve(HandleId{}), nullptr);
  EXPECT_EQ(table.Resolve(HandleId{0xFFFFFFu, 1}), nullptr);
  table.Release(second);
  EXPECT_EQ(table.LiveCount(), before);
}

TEST_F(RefTest, ADestroyedObjectAndItsComponentsReadAsGoneAfterTheFrame) {
  Object* parent = world.CreateObject("P");
  Object* child = world.CreateObject("C", parent);
  Ref<Object> parentRef = parent;
  Ref<Object> childRef = child;
  Ref<Probe> probeRef = child->AddComponent<Probe>();
  Ref<engine::Component> asBase = probeRef;  // a reference to a base type follows the same target
  ASSERT_EQ(asBase.Get(), probeRef.Get());

  world.Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there until the frame ends
  EXPECT_TRUE(probeRef);
  world.Step(0.01f);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(probeRef.Get(), nullptr);
  EXPECT_TRUE(probeRef == Ref<Probe>());

  // A new object in the freed slots is not what the old references named.
  Object* fresh = world.CreateObject("Fresh");
  fresh->AddComponent<Probe>();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(probeRef);
}

TEST_F(RefTest, ADestroyedComponentReadsAsGoneWhileItsObjectStays) {
  Object* o = world.CreateObject("O");
  Ref<Probe> probe = o->AddComponent<Probe>();
  Ref<Holder> holder = o->AddComponent<Holder>();
  world.Destroy(probe.Get());
  world.Step(0.01f);
  EXPECT_FALSE(probe);
  EXPECT_TRUE(holder);
  EXPECT_EQ(holder->count, 0);
}

TEST_F(RefTest, ComparisonAndReset) {
  Object* a = world.CreateObject("A");
  Object* b = world.CreateObject("B");
  Ref<Object> ra = a, ra2 = a, rb = b, none;
  EXPECT_TRUE(ra == ra2);
  EXPECT_FALSE(ra == rb);
  EXPECT_TRUE(ra == a);
  EXPECT_TRUE(none == nullptr);
  EXPECT_EQ(ra->Name(), "A");
  EXPECT_EQ(&*rb, b);
  ra.Reset();
  EXPECT_FALSE(ra);
  EXPECT_TRUE(ra.Id().IsNull());
  ra.Reset(b);
  EXPECT_TRUE(ra == rb);
}

// Scenes and objects given back to the handle table when the world ends: nothing leaks.
TEST_F(RefTest, EndingAWorldReleasesEveryHandle) {
  const size_t before = HandleTable::Get().LiveCount();
  Ref<Object> kept;
  {
    engine::World w;
    Object* o = w.CreateObject("A");
    w.CreateObject("B", o)->AddComponent<Probe>();
    o->AddComponent<Holder>();
    kept = o;
    w.Step(0.01f);
  }
  EXPECT_FALSE(kept);
  EXPECT_EQ(HandleTable::Get().LiveCount(), before);
}

}  // namespace
}  // namespace enginetest
