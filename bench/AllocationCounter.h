#pragma once
// Every allocation of the benchmark program is counted (the global operator new is replaced in
// AllocationCounter.cpp), so that a benchmark can tell whether its timed part allocated.

#include <cstdint>

namespace bench {

/// Allocations made by the whole program so far.
uint64_t allocationCount();

}  // namespace bench
