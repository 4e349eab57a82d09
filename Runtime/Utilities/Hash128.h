#pragma once
// The engine's 128-bit content hash: two 64-bit halves, zero when default made.

#include <cstdint>

struct Hash128
{
    uint64_t u64[2] = {0, 0};

    constexpr Hash128() = default;
    constexpr Hash128(uint64_t first, uint64_t second) : u64{first, second} {}

    constexpr bool IsValid() const { return (u64[0] | u64[1]) != 0; }
    friend constexpr bool operator==(const Hash128& a, const Hash128& b)
    {
        return a.u64[0] == b.u64[0] && a.u64[1] == b.u64[1];
    }
    friend constexpr bool operator<(const Hash128& a, const Hash128& b)
    {
        return a.u64[0] != b.u64[0] ? a.u64[0] < b.u64[0] : a.u64[1] < b.u64[1];
    }
};
