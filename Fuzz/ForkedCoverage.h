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
#include <cstdio>
#include <cstring>
#include <vector>

#include <elf.h>
#include <link.h>
#include <sys/mman.h>

class ForkedCoverage
{
public:
    // The counters of this program.
    ForkedCoverage() : ForkedCoverage(ProgramCounters()) {}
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
    struct Range
    {
        uint8_t* begin;
        size_t size;
    };
    ForkedCoverage(Range range) : ForkedCoverage(range.begin, range.size) {}

    // The counters section of the running program, found through its own
    // section headers and its load address; empty when it has none. (The
    // linker's __start_/__stop_ bounds are no way round this: a weak reference
    // to them keeps the instrumentation from registering the counters.)
    static Range ProgramCounters()
    {
        Range none{nullptr, 0};
        FILE* file = std::fopen("/proc/self/exe", "rb");
        if (file == nullptr)
            return none;
        Elf64_Ehdr header;
        std::vector<Elf64_Shdr> sections;
        std::vector<char> names;
        bool read = std::fread(&header, sizeof header, 1, file) == 1 &&
                    std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
                    header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_shstrndx < header.e_shnum;
        if (read)
        {
            sections.resize(header.e_shnum);
            read = std::fseek(file, long(header.e_shoff), SEEK_SET) == 0 &&
                   std::fread(sections.data(), sizeof(Elf64_Shdr), sections.size(), file) ==
                       sections.size();
        }
        if (read)
        {
            const Elf64_Shdr& table = sections[header.e_shstrndx];
            names.resize(table.sh_size + 1, '\0');
            read = std::fseek(file, long(table.sh_offset), SEEK_SET) == 0 &&
                   std::fread(names.data(), 1, table.sh_size, file) == table.sh_size;
        }
        std::fclose(file);
        if (!read)
            return none;
        // The first object dl_iterate_phdr reports is the program itself.
        uintptr_t base = 0;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* out)
            {
                *static_cast<uintptr_t*>(out) = info->dlpi_addr;
                return 1;
            },
            &base);
        for (const Elf64_Shdr& section : sections)
            if (section.sh_name < names.size() && section.sh_size != 0 &&
                std::strcmp(names.data() + section.sh_name, "__sancov_cntrs") == 0)
                return {reinterpret_cast<uint8_t*>(base + section.sh_addr),
                        size_t(section.sh_size)};
        return none;
    }

    uint8_t* m_Counters = nullptr;
    size_t m_Size = 0;
    uint8_t* m_Shared = nullptr;
};
