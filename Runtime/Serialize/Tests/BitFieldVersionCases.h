#pragma once
// Layer masks stored at each "BitField" version and the bits the type-tree
// read gives: masks of the oldest version knew 16 layers, and one with layer 5
// set had every later layer set too.

#include <cstdint>

struct BitFieldVersionCase
{
    uint16_t version;
    uint32_t stored;
    uint32_t read;
};

inline constexpr BitFieldVersionCase kBitFieldVersionCases[] = {
    {1, 0x20u, 0xFFFF0020u},
    {1, 0x10u, 0x10u},
    {2, 0x20u, 0x20u},
};
