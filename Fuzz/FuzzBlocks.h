#pragma once
// An input's bytes as the cached readers see a file: blocks of 64 bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Serialize/MemoryCacher.h"

class FuzzBlocks
{
public:
    FuzzBlocks(const uint8_t* data, size_t size) : m_Cache(nullptr, 0, kBlockSize)
    {
        for (size_t at = 0; at < size || m_Blocks.empty(); at += kBlockSize)
        {
            m_Storage.emplace_back(kBlockSize, 0);
            std::memcpy(m_Storage.back().data(), data + at,
                        std::min(kBlockSize, size - std::min(at, size)));
            m_Blocks.push_back(m_Storage.back().data());
        }
        m_Cache = MemoryCacherReadBlocks(m_Blocks.data(), int(size), kBlockSize);
    }
    MemoryCacherReadBlocks& GetCache() { return m_Cache; }

private:
    static constexpr size_t kBlockSize = 64;
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<uint8_t*> m_Blocks;
    MemoryCacherReadBlocks m_Cache;
};
