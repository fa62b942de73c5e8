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

// Reads its references during its world's frame, when that world is the one in use.
class Reader : public engine::Component {
 public:
  void Update() override {
    sawObject = object.Get();
    sawProbe = probe.Get();
    sawCurrent = engine::World::Current();
  }
  Ref<Object> object;
  Ref<Probe> probe;
  Object* sawObject = nullptr;
  Probe* sawProbe = nullptr;
  engine::World* sawCurrent = nullptr;
};

TEST_F(RefTest, AReferenceOfOneWorldAnswersNothingWhileAnotherWorldIsInUse) {
  Object* mine = world.CreateObject("Mine");
  Probe* probe = mine->AddComponent<Probe>();
  auto* here = world.CreateObject("Reader")->AddComponent<Reader>();
  here->object = mine;
  here->probe = probe;

  engine::World other;
  auto* there = other.CreateObject("Reader")->AddComponent<Reader>();
  there->object = mine;
  there->probe = probe;
  other.Step(0.01f);
  EXPECT_EQ(there->sawObject, nullptr);
  EXPECT_EQ(there->sawProbe, nullptr);

  world.Step(0.01f);  // in its own world's frame it answers
  EXPECT_EQ(here->sawObject, mine);
  EXPECT_EQ(here->sawProbe, probe);
  // Outside every world's work a reference answers for its own world.
  EXPECT_EQ(there->object.Get(), mine);
}

TEST_F(RefTest, AReferenceFromABareHandleKeepsOnlyATargetOfItsType) {
  Object* o = world.CreateObject("O");
  Probe* probe = o->AddComponent<Probe>();
  Holder* holder = o->AddComponent<Holder>();

  EXPECT_EQ(Ref<Object>::FromId(o->Id()).Get(), o);
  EXPECT_EQ(Ref<Probe>::FromId(probe->Id()).Get(), probe);
  EXPECT_EQ(Ref<engine::Component>::FromId(holder->Id()).Get(), holder);
  EXPECT_FALSE(Ref<Object>::FromId(probe->Id())) << "a component is no object";
  EXPECT_FALSE(Ref<engine::Component>::FromId(o->Id())) << "an object is no component";
  EXPECT_FALSE(Ref<Probe>::FromId(holder->Id())) << "a Holder is no Probe";
  EXPECT_FALSE(Ref<Probe>::FromId(HandleId{}));

  HandleTable& table = HandleTable::Get();
  EXPECT_EQ(table.Resolve(o->Id(), engine::HandleKind::Object), o);
  EXPECT_EQ(table.Resolve(o->Id(), engine::HandleKind::Component), nullptr);
  EXPECT_EQ(table.Resolve(probe->Id(), engine::HandleKind::Object), nullptr);
}

// A world that ends first hands its number on; the new world's objects never answer for the
// old handles, and the survivor's handles go on answering in its frames.
TEST(RefWorldsTest, WorldsEndedOutOfOrderLeaveNoHandleOfAGoneWorld) {
  auto a = std::make_unique<engine::World>();
  auto b = std::make_unique<engine::World>();
  Ref<Object> inA = a->CreateObject("A");
  Ref<Object> inB = b->CreateObject("B");
  auto* reader = b->CreateObject("Reader")->AddComponent<Reader>();
  reader->object = inB;
  const engine::WorldId number = a->Id();
  a.reset();
  EXPECT_FALSE(inA);
  auto c = std::make_unique<engine::World>();
  EXPECT_EQ(c->Id(), number) << "the ended world's number is given out again";
  Object* fresh = c->CreateObject("C");
  EXPECT_FALSE(inA);
  EXPECT_TRUE(Ref<Object>(fresh));
  b->Step(0.01f);
  EXPECT_EQ(reader->sawObject, inB.Get());
  EXPECT_EQ(reader->sawCurrent, b.get()) << "the world in its frame, though not the newest";
  EXPECT_EQ(engine::World::Current(), c.get());
  c.reset();
  b->Step(0.01f);
  EXPECT_EQ(reader->sawObject, inB.Get());
  b.reset();
  EXPECT_FALSE(inB);
}

}  // namespace
}  // namespace enginetest
