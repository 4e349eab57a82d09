/*
 * Keeps the hash as two words for fast comparison but transfers it byte by byte, so the stored
 * form follows the machine's memory layout. All zero bits count as not valid.
 */
#pragma once
// The engine's 128-bit content hash: two 64-bit halves, zero when default made.

#include <cstdint>

struct Hash128
{
    uint64_t u64[2] = {0, 0};

    constexpr Hash128() = default;
    constexpr Hash128(uint64_t first, uint64_t second) : u64{first, second} {}

    constexpr bool IsValid() const { return (u64[0] | u64[1]) != 0; }

    // Stored as its sixteen bytes in memory order.
    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        // Points into the hash itself, so a transfer that reads data fills it in place. On a
        // little-endian machine bytes[0] is the lowest byte of u64[0].
        auto* bytes = reinterpret_cast<uint8_t*>(u64);
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
    friend constexpr bool operator==(const Hash128& a, const Hash128& b)
    {
        return a.u64[0] == b.u64[0] && a.u64[1] == b.u64[1];
    }
    // Compares the first half, then the second on a tie: {1, 9} sorts before {2, 0}.
    friend constexpr bool operator<(const Hash128& a, const Hash128& b)
    {
        return a.u64[0] != b.u64[0] ? a.u64[0] < b.u64[0] : a.u64[1] < b.u64[1];
    }
};
