#pragma once
#include <string>

#include <engine/DataAsset.h>
#include <engine/Object.h>
#include <engine/World.h>

#include "game/kit/pools/PooledQueue.h"

namespace Tillwork::Pools {

namespace detail {
// Builds a copy of the pool's template in the active scene of the pool's world; logs and answers
// null when the pool has no template or world, or the copy lacks the pooled component (which is
// then destroyed).
engine::Object* ClonePoolTemplate(engine::World* world, const engine::TemplateRef& templ,
                                  const std::string& poolName);
void RejectClone(engine::Object& clone, const std::string& poolName);
}  // namespace detail

// A shared pool of inactive copies of a template that carries a T. Copies are made in the
// active scene, with no parent, and are scene roots again while idle (see ObjectPoolerSO.cpp).
template <class T>
class ObjectPoolerSO : public engine::DataAsset {
 public:
  int _maxSize = 0;                  // idle objects kept: at most _maxSize + 1
  engine::TemplateRef _behaviour;    // copied when the queue is empty
  PooledQueue<T> pooledObjectQueue;  // run time only; empty until the first put-back

  // An active object: the oldest idle one, or a new copy of the template. Null only when the
  // pool is misconfigured (logged).
  [[nodiscard]] virtual T* TakeFromPool() {
    if (T* idle = TakeIdle()) return idle;
    return Clone();
  }

  // Idle again (unparented, keeping where it stands), or destroyed when more than _maxSize
  // objects already wait.
  void PutBackToPool(T* t) {
    if (!t) return;
    engine::Object& o = t->GetObject();
    if (o.IsDestroyed() || pooledObjectQueue.Contains(t)) return;  // gone, or idle already
    // Strictly greater, before adding: the queue may reach _maxSize + 1. Gone entries count
    // until dropped, so the (linear) drop is needed only when the queue looks full; it then
    // holds at most _maxSize + 1 entries, whatever the number of stations sharing the pool.
    if (OverFull() && (pooledObjectQueue.DropGone(), OverFull())) {
      o.GetWorld().Destroy(&o);
      return;
    }
    // An idle object belongs to no carrier: it leaves the object it hung under (a carrier's
    // money point, a box), so that neither moves it, nor takes it along when removed. It stays a
    // root of that object's scene.
    o.SetParent(nullptr, true);
    o.SetActive(false);
    pooledObjectQueue.Enqueue(t);
  }

 protected:
  ObjectPoolerSO() = default;

  [[nodiscard]] bool OverFull() const {
    return static_cast<long long>(pooledObjectQueue.Count()) > _maxSize;
  }  // a pool is always of a concrete kind

  [[nodiscard]] T* TakeIdle() {
    T* t = pooledObjectQueue.Dequeue();
    if (t) t->GetObject().SetActive(true);
    return t;
  }

  [[nodiscard]] T* Clone() {
    engine::Object* o = detail::ClonePoolTemplate(GetWorld(), _behaviour, AssetName());
    if (!o) return nullptr;
    T* t = o->GetComponent<T>();
    if (!t) detail::RejectClone(*o, AssetName());
    return t;
  }
};

}  // namespace Tillwork::Pools
