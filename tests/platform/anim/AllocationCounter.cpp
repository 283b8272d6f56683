/*
 * Replaces the program's global operator new and delete with forms built on malloc and free, and
 * adds up the calls to new while at least one AllocationCounter is alive. The throwing and the
 * nothrow forms of new both go through Allocate, so neither escapes the count. The total is one
 * number for the whole program, allocations on other threads included.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> g_counters{0};
std::atomic<long> g_allocations{0};
}  // namespace

// Every plain form is replaced together, so memory always goes back the way it came.
namespace {
void* Allocate(std::size_t n) noexcept {
  if (g_counters.load(std::memory_order_relaxed) > 0) g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for a failed allocation, so an empty request takes
  // one byte.
  return std::malloc(n ? n : 1);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace ib::test {

AllocationCounter::AllocationCounter() {
  g_allocations = 0;
  ++g_counters;
}
AllocationCounter::~AllocationCounter() { --g_counters; }
long AllocationCounter::Count() const { return g_allocations.load(); }

}  // namespace ib::test
