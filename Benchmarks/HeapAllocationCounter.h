#pragma once
// Counts heap allocations (malloc, calloc, realloc) while counting is on, for
// benchmarks that report allocations in a steady frame: those of the whole
// process, or only those of the thread that turned counting on.
// Link HeapAllocationCounter.cpp into the benchmark executable.

enum class HeapCountScope
{
    Process,
    CallingThread,
};

void SetCountingHeapAllocations(bool counting, HeapCountScope scope = HeapCountScope::Process);
long& CountedHeapAllocations();
