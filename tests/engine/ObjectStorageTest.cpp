// Recycled storage of scene objects and components: what a destroyed one leaves, the next of its
// size takes; handles to the old occupant answer nothing; a frame that removes and spawns while
// its components run is told about each exactly as before.
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "EngineFixture.h"
#include "engine/AssetDatabase.h"
#include "engine/ObjectStorage.h"
#include "engine/Ref.h"

namespace enginetest {
namespace {

using engine::Object;
using engine::ObjectStorage;

// Big enough to have a size class of its own among the tests' types.
class Bulky : public engine::Component {
 public:
  std::array<char, 1000> payload{};
};

class ObjectStorageTest : public EngineFixture {
 protected:
  void Gone(Object* o) {
    world.Destroy(o);
    Frames(1);
  }
};

TEST_F(ObjectStorageTest, ADestroyedObjectsStorageIsTakenByTheNextOfItsSize) {
  Object* first = world.CreateObject("First");
  Bulky* firstPart = first->AddComponent<Bulky>();
  const void* objectBlock = first;
  const void* partBlock = firstPart;
  Gone(first);

  const ObjectStorage::Stats before = ObjectStorage::Counts();
  Object* second = world.CreateObject("Second");
  Bulky* secondPart = second->AddComponent<Bulky>();
  EXPECT_EQ(static_cast<const void*>(second), objectBlock);
  EXPECT_EQ(static_cast<const void*>(secondPart), partBlock);
  EXPECT_EQ(ObjectStorage::Counts().fromHeap, before.fromHeap);
  EXPECT_EQ(ObjectStorage::Counts().reused, before.reused + 3);  // with its component list
  EXPECT_EQ(second->Name(), "Second");
  EXPECT_EQ(second->GetComponent<Bulky>(), secondPart);
}

TEST_F(ObjectStorageTest, AHandleToTheOldOccupantAnswersNothingWhenItsStorageHoldsANewOne) {
  Object* old = world.CreateObject("Old");
  Probe* oldProbe = old->AddComponent<Probe>();
  const engine::Ref<Object> oldRef(old);
  const engine::Ref<Probe> oldProbeRef(oldProbe);
  const engine::HandleId oldId = old->Id();
  Gone(old);

  Object* fresh = world.CreateObject("Fresh");
  Probe* freshProbe = fresh->AddComponent<Probe>();
  ASSERT_EQ(static_cast<void*>(fresh), static_cast<void*>(old));  // the same memory
  ASSERT_EQ(static_cast<void*>(freshProbe), static_cast<void*>(oldProbe));
  EXPECT_EQ(oldRef.Get(), nullptr);
  EXPECT_EQ(oldProbeRef.Get(), nullptr);
  EXPECT_EQ(fresh->Id().index, oldId.index);  // the slot is reused, its generation is new
  EXPECT_NE(fresh->Id().generation, oldId.generation);
  EXPECT_EQ(engine::Ref<Object>(fresh).Get(), fresh);
  EXPECT_EQ(engine::Ref<Probe>(freshProbe).Get(), freshProbe);
}

TEST_F(ObjectStorageTest, ASpawnIntoStorageFreedDuringAPassWaitsForTheNextFrame) {
  // A component removes another object at once while the update list runs, then spawns one that
  // takes the removed object's storage: the removed one is not updated again, the new one
  // starts and updates from the next frame on, as if it had fresh memory.
  Object* victim = world.CreateObject("Victim");
  Probe* victimProbe = victim->AddComponent<Probe>();
  Object* actor = world.CreateObject("Actor");
  Probe* actorProbe = actor->AddComponent<Probe>();
  // Updates come in enable order: the victim goes before the actor, so let the actor be first.
  Gone(victim);
  victim = world.CreateObject("Victim");
  victimProbe = victim->AddComponent<Probe>();
  Frames(1);  // both started

  Object* spawned = nullptr;
  Probe* spawnedProbe = nullptr;
  const void* victimBlock = victim;
  actorProbe->react = [&](Probe&, std::string_view hook) {
    if (hook != "Update" || spawned) return;
    world.DestroyImmediate(victim);
    spawned = world.CreateObject("Spawned");
    spawnedProbe = spawned->AddComponent<Probe>();
  };
  Journal().clear();
  Frames(1);
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(static_cast<const void*>(spawned), victimBlock);
  EXPECT_EQ(JournalOf({"Update"}), (std::vector<std::string>{"Actor.Update"}));
  EXPECT_EQ(spawnedProbe->updates, 0);
  Journal().clear();
  Frames(1);
  EXPECT_EQ(JournalOf({"Start", "Update"}),
            (std::vector<std::string>{"Spawned.Start", "Actor.Update", "Spawned.Update"}));
  (void)victimProbe;
}

TEST_F(ObjectStorageTest, AChildListGrowingIntoARemovedObjectsRoomKeepsItsOrder) {
  // Removed parents leave lists of several sizes behind; a stack that fills one item at a time
  // moves into them as it grows, its children in the order they came.
  for (int n : {2, 5, 9}) {
    Object* old = world.CreateObject("Old");
    for (int i = 0; i < n; ++i) world.CreateObject("Child", old);
    Gone(old);
  }
  Object* stack = world.CreateObject("Stack");
  std::vector<Object*> items;
  for (int i = 0; i < 12; ++i) {
    items.push_back(world.CreateObject("Item " + std::to_string(i)));
    items.back()->SetParent(stack);
  }
  ASSERT_EQ(stack->ChildCount(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(stack->GetChild(i), items[i]);
    EXPECT_EQ(items[i]->Parent(), stack);
  }
}

TEST_F(ObjectStorageTest, SpawningAndRemovingATemplateOnceWarmTakesNoNewStorage) {
  const engine::TemplateRef crate(&world.Assets().AddTemplate("Crate", engine::Json::parse(R"({
    "name": "Crate", "components": [{"type": "Holder", "count": 2, "target": "Crate/Lid"}],
    "children": [{"name": "Lid", "components": [{"type": "Probe"}, {"type": "Quiet"}]},
                 {"name": "Base", "components": [{"type": "Quiet"}]}]})")));
  auto cycle = [&] {
    std::array<Object*, 3> made{};
    for (Object*& o : made) o = world.Instantiate(crate);
    Frames(1);
    for (Object* o : made) world.Destroy(o);
    Frames(1);
  };
  cycle();  // warm: every size class has its blocks
  const ObjectStorage::Stats warm = ObjectStorage::Counts();
  for (int i = 0; i < 20; ++i) cycle();
  const ObjectStorage::Stats after = ObjectStorage::Counts();
  EXPECT_EQ(after.fromHeap, warm.fromHeap);
  // Each copy: 3 objects, 4 components, the objects' 3 component lists and the root's child list.
  EXPECT_EQ(after.reused - warm.reused, 20u * 3u * (3u + 4u + 3u + 1u));
  // Behaviour is a fresh copy's every time.
  Object* last = world.Instantiate(crate);
  ASSERT_NE(last, nullptr);
  const auto* holder = last->GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->count, 2);
  EXPECT_EQ(holder->target.Get(), last->FindChild("Lid"));
}

TEST(ObjectStorageChunks, NewBlocksOfEverySizeComeFromAFewChunksAndNeverOverlap) {
  // A growing store asks for blocks of classes it has none of: they are cut from chunks that
  // grow, so thousands of new blocks cost the heap a handful of requests. Each block keeps what
  // is written into it whatever is cut next to it, and is aligned for any object.
  const ObjectStorage::Stats before = ObjectStorage::Counts();
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  constexpr int kBlocks = 3000;
  for (int i = 0; i < kBlocks; ++i) {
    const std::size_t size = 1 + static_cast<std::size_t>(i) * 37 % ObjectStorage::kLargest;
    auto* b = static_cast<unsigned char*>(ObjectStorage::Allocate(size));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % ObjectStorage::kGranule, 0u);
    std::memset(b, i & 0xff, size);
    blocks.emplace_back(b, size);
  }
  const ObjectStorage::Stats after = ObjectStorage::Counts();
  EXPECT_LE(after.chunks - before.chunks, 12u);
  for (int i = 0; i < kBlocks; ++i) {
    const auto [b, size] = blocks[static_cast<size_t>(i)];
    for (std::size_t k = 0; k < size; ++k)
      if (b[k] != static_cast<unsigned char>(i & 0xff)) FAIL() << "block " << i << " overwritten";
  }
  for (const auto& [b, size] : blocks) ObjectStorage::Free(b, size);
  // Given back, they serve the next ones without a new chunk.
  for (const auto& [b, size] : blocks) {
    void* again = ObjectStorage::Allocate(size);
    ObjectStorage::Free(again, size);
  }
  EXPECT_EQ(ObjectStorage::Counts().chunks, after.chunks);
}

#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
TEST(ObjectStorageChunks, UnderTheAddressSanitizerWhatNoObjectHoldsIsMarked) {
  // Blocks sit side by side in a chunk, with no heap guard between them: the storage marks the
  // tail past the size asked for, freed blocks and the chunk's uncut rest, so a write past an
  // object's end or a use after it is freed is still caught.
  auto* b = static_cast<unsigned char*>(ObjectStorage::Allocate(40));
  EXPECT_FALSE(__asan_address_is_poisoned(b));
  EXPECT_FALSE(__asan_address_is_poisoned(b + 39));
  EXPECT_TRUE(__asan_address_is_poisoned(b + 40));  // the class holds 48 bytes
  ObjectStorage::Free(b, 40);
  EXPECT_TRUE(__asan_address_is_poisoned(b));
  EXPECT_TRUE(__asan_address_is_poisoned(b + 39));
  // Taken again for fewer bytes, only those come back.
  auto* again = static_cast<unsigned char*>(ObjectStorage::Allocate(33));
  ASSERT_EQ(again, b);
  EXPECT_FALSE(__asan_address_is_poisoned(again + 32));
  EXPECT_TRUE(__asan_address_is_poisoned(again + 33));
  ObjectStorage::Free(again, 33);
}
#endif

}  // namespace
}  // namespace enginetest
