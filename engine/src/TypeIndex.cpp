/*
 * Gives each concrete C++ type a small number on first request and the same number from then on,
 * from one table shared behind a mutex.
 */
#include "engine/TypeIndex.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
struct Numbers {
  std::mutex lock;
  std::unordered_map<std::type_index, TypeId> byType;
  std::atomic<TypeId> next{1};
};
Numbers& Table() {
  static Numbers numbers;
  return numbers;
}
}  // namespace

TypeId TypeIndex::Of(const std::type_info& concrete) {
  Numbers& n = Table();
  const std::lock_guard<std::mutex> hold(n.lock);
  auto [it, made] = n.byType.try_emplace(std::type_index(concrete), 0);
  if (made) it->second = n.next.fetch_add(1, std::memory_order_relaxed);
  return it->second;
}

// One past the last number handed out, so 1 while no type has one.
TypeId TypeIndex::Limit() { return Table().next.load(std::memory_order_relaxed); }

}  // namespace engine
