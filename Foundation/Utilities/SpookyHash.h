#pragma once
// SpookyHash V2, the 128-bit hash behind Hash128.

#include <cstddef>
#include <cstdint>

class SpookyHash
{
public:
    // Hashes length bytes. Both seeds are read on entry and replaced by the two
    // halves of the result, so consecutive calls chain: a record hashed field by
    // field starts from seeds 0, 0 and passes the same two variables each time.
    static void Hash128(const void* data, size_t length, uint64_t* seed1, uint64_t* seed2);
};
