#pragma once
// Counts the memory allocations made while an AllocationCounter is alive (this test program
// replaces the global operator new to do so).

namespace ib::test {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  // Allocations since this counter was made.
  long Count() const;
};

}  // namespace ib::test
