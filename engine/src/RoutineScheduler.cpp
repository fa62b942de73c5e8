/*
 * Runs coroutines and delayed calls on the game clock from one table of slots, each handed out as
 * a slot number plus a generation. Start runs a routine at once up to its first wait; the Suspend
 * functions then record the innermost frame and when it is due, and Tick resumes it once that
 * moment has come. Slot 0 stands for "none", both in handles and at the end of the free list.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>

#include "engine/Assert.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

namespace {
// Frame times add up 1/60 s at a time; a wait of 0.25 s must not slip a frame on rounding.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// Only routines own frames that must be destroyed by hand; a pending call is dropped unrun with
// its entry.
RoutineScheduler::~RoutineScheduler() {
  for (uint32_t i = 1; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.kind == Kind::Routine) DestroyChain(e);
  }
}

// Leaves `kind` to the caller, which must set it before the slot counts as taken.
uint32_t RoutineScheduler::Allocate(Component* owner) {
  uint32_t slot;
  if (freeHead_ != 0) {
    slot = freeHead_;
    freeHead_ = entries_[slot].nextFree;
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.owner = owner;
  e.finished = e.running = e.stopRequested = false;
  e.resumeFrame = UINT64_MAX;
  e.resumeTime = 0;
  if (owner) owner->routines_.push_back(slot);
  ++running_;
  return slot;
}

// Clears the frame handles without destroying them, so a routine's frames must be gone before this
// is called.
void RoutineScheduler::FreeSlot(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.owner) Detach(e.owner, slot);
  e.kind = Kind::Free;
  e.owner = nullptr;
  e.root = e.leaf = {};
  e.condition = nullptr;
  e.action = nullptr;
  e.tieCount = 0;
  ++e.generation;
  // On wrap-around 0 is skipped, so a reused slot never carries generation 0.
  if (e.generation == 0) e.generation = 1;
  e.nextFree = freeHead_;
  freeHead_ = slot;
  --running_;
}

// Swaps with the last element instead of shifting, so the order of the owner's list is not kept.
void RoutineScheduler::Detach(Component* owner, uint32_t slot) {
  auto& v = owner->routines_;
  auto it = std::find(v.begin(), v.end(), slot);
  if (it != v.end()) {
    *it = v.back();
    v.pop_back();
  }
}

void RoutineScheduler::DestroyChain(Entry& e) {
  // From the innermost awaited routine up to the root; each awaited frame owns no other.
  Routine::Handle h = e.leaf ? e.leaf : e.root;
  while (h) {
    // Read before destroy(), because the link lives in the frame being freed.
    Routine::Handle parent = h.promise().parent;
    h.destroy();
    h = parent;
  }
  e.root = e.leaf = {};
}

// A target marked destroyed counts as gone even while its Ref still resolves; a tie with neither
// id set never does.
bool RoutineScheduler::Gone(const RoutineTie& tie) {
  if (!tie.object.Id().IsNull()) {
    const Object* o = tie.object.Get();
    return !o || o->IsDestroyed();
  }
  if (!tie.component.Id().IsNull()) {
    const Component* c = tie.component.Get();
    return !c || c->destroyed_;
  }
  return false;
}

bool RoutineScheduler::AnyGone(const RoutineTie* ties, uint8_t count) {
  for (uint8_t i = 0; i < count; ++i)
    if (Gone(ties[i])) return true;
  return false;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.Valid()) return {};
  if (AnyGone(routine.ties_.data(), routine.tieCount_)) return {};  // its frame goes unrun
  const uint32_t slot = Allocate(owner);
  Entry& e = entries_[slot];
  e.kind = Kind::Routine;
  e.ties = routine.ties_;
  e.tieCount = routine.tieCount_;
  Routine::Handle h = routine.Release();
  h.promise().scheduler = this;
  h.promise().slot = slot;
  e.root = e.leaf = h;
  // Taken before Resume, which may free the slot and raise its generation. A routine that ends in
  // its first run thus yields a handle that IsRunning already rejects.
  const RoutineHandle handle{slot, e.generation};
  Resume(slot);
  return IsRunning(handle) ? handle : RoutineHandle{slot, handle.generation};
}

RoutineHandle RoutineScheduler::Delay(Component* owner, float seconds, DelayedAction action) {
  const uint32_t slot = Allocate(owner);
  Entry& e = entries_[slot];
  e.kind = Kind::Call;
  e.action = std::move(action);
  // Even a delay of 0 waits for the next frame: asked for in frame 10, it runs in frame 11 at the
  // earliest.
  e.resumeFrame = clock_.frameCount + 1;
  e.resumeTime = clock_.time + seconds;
  return {slot, e.generation};
}

void RoutineScheduler::Resume(uint32_t slot) {
  Entry& e = entries_[slot];
  e.running = true;
  e.resumeFrame = UINT64_MAX;
  Routine::Handle leaf = e.leaf;
  leaf.resume();
  // `e` may have moved if the routine started others: look the slot up again.
  Entry& after = entries_[slot];
  after.running = false;
  if (after.finished) {
    Finish(slot);
  } else if (after.stopRequested) {
    DestroyChain(after);
    FreeSlot(slot);
  }
}

void RoutineScheduler::Finish(uint32_t slot) {
  Entry& e = entries_[slot];
  // Awaited frames freed themselves as they ended, so only the root is left, parked at its final
  // suspend point.
  if (e.root) e.root.destroy();
  e.root = e.leaf = {};
  FreeSlot(slot);
}

// Called from inside resume(), so it only sets a flag; Resume frees the frame once control is
// back.
void RoutineScheduler::OnRootFinished(uint32_t slot) { entries_[slot].finished = true; }

void RoutineScheduler::SuspendFor(uint32_t slot, Routine::Handle leaf, float seconds) {
  Entry& e = entries_[slot];
  // After a nested await the innermost frame is the one to resume, not the root.
  e.leaf = leaf;
  e.resumeFrame = clock_.frameCount + 1;
  e.resumeTime = clock_.time + seconds;
}

void RoutineScheduler::SuspendFrame(uint32_t slot, Routine::Handle leaf) {
  Entry& e = entries_[slot];
  e.leaf = leaf;
  e.resumeFrame = clock_.frameCount + 1;
  e.resumeTime = 0;
}

void RoutineScheduler::SuspendUntil(uint32_t slot, Routine::Handle leaf,
                                    std::function<bool()> condition) {
  Entry& e = entries_[slot];
  e.leaf = leaf;
  e.resumeFrame = clock_.frameCount + 1;
  e.resumeTime = 0;
  e.condition = std::move(condition);
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  if (h.slot == 0 || h.slot >= entries_.size()) return false;
  const Entry& e = entries_[h.slot];
  // A routine asked to stop counts as ended at once, though its frame lives until it suspends.
  return e.kind != Kind::Free && e.generation == h.generation && !e.stopRequested;
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (!IsRunning(h)) return;
  Entry& e = entries_[h.slot];
  if (e.running) {
    // A routine cannot be freed while it runs; it ends at its next wait.
    e.stopRequested = true;
    return;
  }
  if (e.kind == Kind::Routine) DestroyChain(e);
  FreeSlot(h.slot);
}

// Without `andCalls`, delayed calls survive. Walking backwards suits Detach: in [4, 6, 8] with 8
// kept, removing 6 moves 8 to index 1, already passed.
void RoutineScheduler::StopAllOf(Component& owner, bool andCalls) {
  // Copy: stopping edits the owner's list.
  for (size_t i = owner.routines_.size(); i-- > 0;) {
    // Destroying a frame runs the destructors of its locals, which may shorten the list further.
    if (i >= owner.routines_.size()) continue;
    const uint32_t slot = owner.routines_[i];
    Entry& e = entries_[slot];
    if (e.kind == Kind::Call && !andCalls) continue;
    Stop({slot, e.generation});
    if (e.running && andCalls) {
      // Destroyed while running: the frame goes when it suspends; forget the owner now.
      Detach(&owner, slot);
      e.owner = nullptr;
    }
  }
}

void RoutineScheduler::Tick() {
  const uint64_t frame = clock_.frameCount;
  const double time = clock_.time;
  // Entries appended during this pass wait for the next one.
  const size_t count = entries_.size();
  for (uint32_t slot = 1; slot < count; ++slot) {
    Entry& e = entries_[slot];
    if (e.kind == Kind::Free || e.running || e.stopRequested) continue;
    // Destroyed earlier this frame: it goes at the end of the frame, and nothing of it runs.
    if (e.owner && e.owner->destroyed_) continue;
    if (e.tieCount && AnyGone(e.ties.data(), e.tieCount)) {
      Stop({slot, e.generation});  // not running: its frames go now
      continue;
    }
    // Both must hold: a 0.25 s wait begun at time 2.0 in frame 10 needs frame 11 or later and a
    // time of at least 2.249999.
    if (e.resumeFrame > frame || time + kTimeSlack < e.resumeTime) continue;
    if (e.kind == Kind::Call) {
      // Moved out and the slot freed first, since the action may start routines that reuse the
      // slot or move the table.
      DelayedAction action = std::move(e.action);
      FreeSlot(slot);
      if (action) action();
      continue;
    }
    if (e.condition && !e.condition()) continue;
    // Cleared before resuming, as the routine may set a new condition and a plain wait would not
    // remove the old one.
    entries_[slot].condition = nullptr;
    Resume(slot);
  }
}

}  // namespace engine
