// The broadphase's pair cache against Bullet's own: the same pairs, in the same array order, after
// any mix of additions and removals (the order decides the dispatch order, so a seed's run).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "PhysicsWorldImpl.h"

namespace engine::physics_detail {
namespace {

struct Objects {
  explicit Objects(int n) {
    proxies.reserve(static_cast<size_t>(n));  // the objects point at them
    for (int i = 0; i < n; ++i) {
      Proxy& p = proxies.emplace_back();
      p.kind = i % 3 == 0 ? Proxy::kBody : Proxy::kCollider;
      p.slot = i;
      objects.push_back(std::make_unique<btCollisionObject>());
      objects.back()->setUserPointer(&proxies.back());
      handles.push_back(std::make_unique<btBroadphaseProxy>(
          btVector3(0, 0, 0), btVector3(1, 1, 1), objects.back().get(),
          btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter));
      handles.back()->m_uniqueId = (i * 7) % n + 1;  // ids not in slot order
    }
  }
  std::vector<Proxy> proxies;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btBroadphaseProxy>> handles;
};

std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> PairsOf(
    btOverlappingPairCache& cache) {
  std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> out;
  for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
    const btBroadphasePair& p = cache.getOverlappingPairArray()[i];
    out.emplace_back(p.m_pProxy0, p.m_pProxy1);
  }
  return out;
}

TEST(PairCacheTest, KeepsBulletsPairOrderThroughRemovals) {
  constexpr int kObjects = 24;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Objects objects(kObjects);
    btHashedOverlappingPairCache bullet;
    PairCache ours;
    std::mt19937 rng(seed);
    auto pick = [&] { return objects.handles[rng() % kObjects].get(); };
    for (int step = 0; step < 600; ++step) {
      const unsigned what = rng() % 10;
      if (what < 6) {  // a pair appears (or is found again)
        btBroadphaseProxy* a = pick();
        btBroadphaseProxy* b = pick();
        if (a == b) continue;
        bullet.addOverlappingPair(a, b);
        ours.addOverlappingPair(a, b);
      } else if (what < 8) {  // a pair ends
        btBroadphaseProxy* a = pick();
        btBroadphaseProxy* b = pick();
        bullet.removeOverlappingPair(a, b, nullptr);
        ours.removeOverlappingPair(a, b, nullptr);
      } else if (what < 9) {  // an object leaves the broadphase
        btBroadphaseProxy* a = pick();
        bullet.cleanProxyFromPairs(a, nullptr);
        ours.cleanProxyFromPairs(a, nullptr);
        bullet.removeOverlappingPairsContainingProxy(a, nullptr);
        ours.removeOverlappingPairsContainingProxy(a, nullptr);
      } else {  // an object with many pairs leaves: fill one up first
        btBroadphaseProxy* a = pick();
        for (int k = 0; k < kObjects; k += 2) {
          btBroadphaseProxy* b = objects.handles[static_cast<size_t>(k)].get();
          if (b == a) continue;
          bullet.addOverlappingPair(a, b);
          ours.addOverlappingPair(a, b);
        }
        bullet.removeOverlappingPairsContainingProxy(a, nullptr);
        ours.removeOverlappingPairsContainingProxy(a, nullptr);
      }
      ASSERT_EQ(PairsOf(bullet), PairsOf(ours)) << "seed " << seed << ", step " << step;
    }
  }
}

}  // namespace
}  // namespace engine::physics_detail
