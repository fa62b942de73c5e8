#pragma once
// Type lookups without a dynamic_cast per lookup.
//
// Every concrete (most-derived) type that is looked up through a base pointer — components,
// data assets, world systems — is given a small dense number, its TypeId, once: when a component
// is attached, an asset added, a system added. For each target type T (and the base the pointer
// is held as) a table indexed by TypeId answers "is a thing of this concrete type a T, and how far
// from the base is its T part". The first lookup that meets a concrete type fills its entry with
// one dynamic_cast; every later one is an array read and an add.
//
// The offset is the same for every instance of a concrete type, as long as the type holds its
// base once (a component type derives from Component once); an interface beside the base
// (CollectableBase is a Component and an ICollectable) is an offset like any other, negative or
// positive, so multiple inheritance needs nothing special.
//
// Threads: TypeIds are given out under a lock, and a table entry is an atomic that whoever fills
// it first fills with the same answer, so TypeIndex and CastTo may be used from any thread (the
// navigation worker included) on objects that thread may touch. The World's lookups that walk
// or index the scene (GetComponent on a live object, FindObjectsOfType) stay main-thread only,
// as the scene itself is.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

// A concrete type's number: 1, 2, 3... in the order types are first seen; 0 is none.
using TypeId = uint32_t;

class TypeIndex {
 public:
  // The number of `concrete`, given on first sight. The same type seen through two shared
  // objects' type_info gets one number.
  [[nodiscard]] static TypeId Of(const std::type_info& concrete);
  // Numbers given so far plus one: every TypeId is below it.
  [[nodiscard]] static TypeId Limit();
  // The most types that can be told apart; beyond it, lookups fall back to dynamic_cast.
  static constexpr TypeId kCapacity = 4096;
};

// The number of T itself, looked up once per T.
template <class T>
[[nodiscard]] TypeId TypeIdOf() {
  static const TypeId id = TypeIndex::Of(typeid(T));
  return id;
}

namespace detail {

// Per target T and base B: an entry per TypeId, in chunks made on first need.
//   0: not known yet; even: not a T; odd: a T, at (entry >> 1) bytes from the B part.
template <class T, class B>
class CastTable {
 public:
  static int32_t Entry(TypeId id, B* sample) {
    if (id < TypeIndex::kCapacity) {
      const std::atomic<int32_t>* chunk = chunks_[id >> kChunkBits].load(std::memory_order_acquire);
      if (chunk) {
        const int32_t e = chunk[id & kChunkMask].load(std::memory_order_relaxed);
        if (e != 0) return e;
      }
    }
    return Fill(id, sample);
  }

 private:
  // The first meeting of a type and T, kept out of line so that the lookups stay small.
  [[gnu::noinline]] static int32_t Fill(TypeId id, B* sample) {
    const int32_t e = Compute(sample);
    if (id == 0 || id >= TypeIndex::kCapacity) return e;
    std::atomic<int32_t>* chunk = chunks_[id >> kChunkBits].load(std::memory_order_acquire);
    if (!chunk) chunk = MakeChunk(id >> kChunkBits);
    chunk[id & kChunkMask].store(e, std::memory_order_relaxed);
    return e;
  }

  static constexpr TypeId kChunkBits = 6;
  static constexpr TypeId kChunkMask = (1u << kChunkBits) - 1;
  static constexpr TypeId kChunks = TypeIndex::kCapacity >> kChunkBits;

  static int32_t Compute(B* sample) {
    T* t = dynamic_cast<T*>(sample);
    if (!t) return 2;
    const auto offset = static_cast<int32_t>(reinterpret_cast<const char*>(t) -
                                             reinterpret_cast<const char*>(sample));
    return offset * 2 + 1;
  }

  // Made once per chunk for the program's life; a thread that loses the race frees its own.
  static std::atomic<int32_t>* MakeChunk(TypeId c) {
    auto* made = new std::atomic<int32_t>[kChunkMask + 1] {};
    std::atomic<int32_t>* expected = nullptr;
    if (chunks_[c].compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
    delete[] made;
    return expected;
  }

  inline static std::atomic<std::atomic<int32_t>*> chunks_[kChunks]{};
};

}  // namespace detail

// `p` (of concrete type number `id`, held as its base B) as a T, or null when it is not one:
// what dynamic_cast<T*>(p) answers, without its cost after the first time.
template <class T, class B>
[[nodiscard]] T* CastTo(B* p, TypeId id) {
  if constexpr (std::is_base_of_v<T, B>) {
    return p;
  } else {
    if (!p) return nullptr;
    using Table = detail::CastTable<std::remove_cv_t<T>, std::remove_cv_t<B>>;
    const int32_t e = Table::Entry(id, const_cast<std::remove_cv_t<B>*>(p));
    if ((e & 1) == 0) return nullptr;
    using Byte = std::conditional_t<std::is_const_v<B>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + (e >> 1));
  }
}

// Whether a thing of concrete type number `id`, of which `sample` is one, is a T.
template <class T, class B>
[[nodiscard]] bool IsA(B* sample, TypeId id) {
  return CastTo<T>(sample, id) != nullptr;
}

}  // namespace engine
