#pragma once
// Counts the process's heap allocations (malloc, calloc, realloc) while
// counting is on, for benchmarks that report allocations in a steady frame.
// Link HeapAllocationCounter.cpp into the benchmark executable.

void SetCountingHeapAllocations(bool counting);
long& CountedHeapAllocations();
