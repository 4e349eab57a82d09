#pragma once
// Coverage of a forked child handed back to libFuzzer. The fuzzer counts edges
// in the program's inline 8-bit counters (the "__sancov_cntrs" section), which
// a child updates in its own copy of memory only. Before each fork the parent
// clears a buffer shared with the child; the child copies its counters into it
// just before it ends; after the child is gone the parent keeps, per counter,
// the larger of its count and the child's. A program without the section (the
// replay, an uninstrumented build) has nothing to hand back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>

// Defined by the linker around the counters section; null without one.
extern "C" uint8_t __start___sancov_cntrs[] __attribute__((weak, visibility("hidden")));
extern "C" uint8_t __stop___sancov_cntrs[] __attribute__((weak, visibility("hidden")));

class ForkedCoverage
{
public:
    // The counters of this program.
    ForkedCoverage()
        : ForkedCoverage(__start___sancov_cntrs,
                         size_t(__stop___sancov_cntrs - __start___sancov_cntrs))
    {
    }
    // Any range of counters (for tests).
    ForkedCoverage(uint8_t* counters, size_t size) : m_Counters(counters), m_Size(size)
    {
        if (m_Size == 0)
            return;
        void* shared =
            mmap(nullptr, m_Size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            m_Size = 0;
        else
            m_Shared = static_cast<uint8_t*>(shared);
    }
    ForkedCoverage(const ForkedCoverage&) = delete;
    ForkedCoverage& operator=(const ForkedCoverage&) = delete;
    ~ForkedCoverage()
    {
        if (m_Shared != nullptr)
            munmap(m_Shared, m_Size);
    }

    size_t GetSize() const { return m_Size; }

    // In the parent, before the fork.
    void BeforeFork() const
    {
        if (m_Size != 0)
            std::memset(m_Shared, 0, m_Size);
    }
    // In the child, as it ends (safe in a signal or exit handler).
    void HandBack() const
    {
        if (m_Size != 0)
            std::memcpy(m_Shared, m_Counters, m_Size);
    }
    // In the parent, once the child has ended.
    void Merge() const
    {
        for (size_t i = 0; i < m_Size; ++i)
            m_Counters[i] = std::max(m_Counters[i], m_Shared[i]);
    }

private:
    uint8_t* m_Counters = nullptr;
    size_t m_Size = 0;
    uint8_t* m_Shared = nullptr;
};
