#pragma once
// Controllers that others need are reached through a static get(): it returns the cached
// instance and looks it up in the running engine's scene again when that one is gone (after a
// reload).

#include "platform/core/Engine.h"

namespace ib {

template <class T>
T* FindSingleton(Ref<T>& cache) {
  if (!cache || cache->IsDestroyed()) {
    Engine* e = Engine::Running();
    cache = e ? e->FindObjectOfType<T>(true) : nullptr;
  }
  return cache.get();
}

// Inside a component class: declares get() with its cached instance.
#define IB_SINGLETON(T)                                   \
 public:                                                  \
  static T* get() { return ::ib::FindSingleton(instance_); } \
  static inline ::ib::Ref<T> instance_;

}  // namespace ib
