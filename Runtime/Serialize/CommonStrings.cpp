/*
 * Maps a string to the equal one in the constant block through a small hash table. The registered
 * callbacks build and free the table; Find first filters by first byte and length, and only a text
 * that passes reaches the table, which must be built by then. Entries point into the block, so
 * results outlive the table.
 */
#include "Runtime/Serialize/CommonStrings.h"

#include <cstring>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Foundation/Utilities/STLAllocator.h"

namespace
{
struct CommonStringEntry
{
    uint32_t hash;
    const char* text;
};

enum
{
    kBucketCount = 19
};

struct CommonStringSet
{
    std::vector<CommonStringEntry, stl_allocator<CommonStringEntry, kMemString>>
        buckets[kBucketCount];
};

CommonStringSet* s_Set = nullptr;

// The ELF (PJW) hash.
uint32_t ElfHash(const char* text)
{
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    {
        h = (h << 4) + *p;
        // The top four bits are folded into bits 4 to 7 and then cleared, so h stays below 2^28
        // and the next shift loses nothing.
        uint32_t g = h & 0xf0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

void BuildCommonStringSet(void*)
{
    s_Set = TAVIX_NEW(CommonStringSet, kMemString)();
    for (const char* text = CommonStrings::kBlock;
         text < CommonStrings::kBlock + CommonStrings::kBlockSize; text += std::strlen(text) + 1)
    {
        uint32_t hash = ElfHash(text);
        s_Set->buckets[hash % kBucketCount].push_back(CommonStringEntry{hash, text});
    }
    for (auto& bucket : s_Set->buckets)
        bucket.shrink_to_fit();
}

void FreeCommonStringSet(void*)
{
    TAVIX_DELETE(s_Set, kMemString);
    s_Set = nullptr;
}

InitCleanupRegistration s_CommonStringSetRegistration(&BuildCommonStringSet, &FreeCommonStringSet,
                                                      0);
}  // namespace

const char* CommonStrings::Find(const char* text)
{
    if (text == nullptr)
        return nullptr;
    if (Contains(text))
        return text;
    // No common string has this first byte and length: not one of them.
    const uint32_t lengths =
        CommonStrings::kFirstByteLengths.bits[static_cast<unsigned char>(text[0])];
    if (lengths == 0)
        return nullptr;
    const size_t length = strnlen(text, 32);
    // 32 stands for 32 or longer and is ruled out before the shift, which is undefined at that
    // count for a 32-bit value. Length 5 tests bit 5.
    if (length == 32 || (lengths >> length & 1) == 0)
        return nullptr;
    uint32_t hash = ElfHash(text);
    // Different texts can share a hash, so strcmp decides.
    for (const CommonStringEntry& entry : s_Set->buckets[hash % kBucketCount])
        if (entry.hash == hash && std::strcmp(entry.text, text) == 0)
            return entry.text;
    return nullptr;
}
