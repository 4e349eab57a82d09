#pragma once
// The common strings: one constant block of 100 NUL-terminated names
// (CommonStrings.def). A name equal to one of them is kept as a pointer into the
// block; type trees store it as its byte offset. Two common names are equal
// exactly when their pointers are.

#include <cstddef>
#include <cstdint>

namespace CommonStrings
{
enum Index
{
#define COMMON_STRING(identifier, text) k_##identifier,
#include "Runtime/Serialize/CommonStrings.def"
#undef COMMON_STRING
    kCount
};

// The block; its last string is the empty one. (The literal adds one NUL past
// the block's end.)
inline constexpr char kBlock[] =
#define COMMON_STRING(identifier, text) text "\0"
#include "Runtime/Serialize/CommonStrings.def"
#undef COMMON_STRING
    ;
inline constexpr size_t kBlockSize = sizeof(kBlock) - 1;
static_assert(kBlockSize == 1043);

struct Offsets
{
    uint16_t values[kCount];
};

constexpr Offsets ComputeOffsets()
{
    Offsets offsets{};
    size_t position = 0;
    for (int i = 0; i < kCount; ++i)
    {
        offsets.values[i] = static_cast<uint16_t>(position);
        while (kBlock[position] != '\0')
            ++position;
        ++position;
    }
    return offsets;
}
inline constexpr Offsets kOffsets = ComputeOffsets();

// For each first byte, bit n is set when a common string of length n (below
// 32) starts with it: most other names are ruled out without hashing.
struct FirstByteLengths
{
    uint32_t bits[256];
};

constexpr FirstByteLengths ComputeFirstByteLengths()
{
    FirstByteLengths table{};
    for (int i = 0; i < kCount; ++i)
    {
        const char* text = kBlock + kOffsets.values[i];
        uint32_t length = 0;
        while (text[length] != '\0')
            ++length;
        table.bits[static_cast<unsigned char>(text[0])] |= uint32_t(1) << length;
    }
    return table;
}
inline constexpr FirstByteLengths kFirstByteLengths = ComputeFirstByteLengths();

// Whether the pointer lies inside the block.
inline bool Contains(const char* text)
{
    auto p = reinterpret_cast<uintptr_t>(text);
    auto begin = reinterpret_cast<uintptr_t>(kBlock);
    return p >= begin && p < begin + kBlockSize;
}

// The common string equal to the text, or null; null text gives null, and a
// pointer into the block is returned unchanged.
const char* Find(const char* text);
}  // namespace CommonStrings

// A pointer to a common string by its identifier: CommonString(m_Name).
#define CommonString(identifier)                                                                   \
    (CommonStrings::kBlock + CommonStrings::kOffsets.values[CommonStrings::k_##identifier])
