#pragma once
// The 8-byte header before a user pointer of a system-heap block:
// (requested size << 1) | padded. When the block had to be padded to reach the
// alignment, the pad bytes are 0xAA and the pad length sits in the 4 bytes just
// before the header.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace AllocationHeader
{
constexpr size_t kHeaderSize = 8;
constexpr unsigned char kPadFill = 0xAA;

// Bytes to ask the system for so that a block of size fits at the alignment.
inline size_t RawSize(size_t size, size_t alignment)
{
    return size + alignment - 1 + kHeaderSize;
}

// Least number of bytes that puts raw + pad + header on the alignment.
inline size_t PadFor(const void* raw, size_t alignment)
{
    return (alignment - 1) & (0 - (reinterpret_cast<uintptr_t>(raw) + kHeaderSize));
}

inline uint64_t& Header(void* user)
{
    return *reinterpret_cast<uint64_t*>(static_cast<char*>(user) - kHeaderSize);
}

inline size_t RequestedSize(const void* user)
{
    return static_cast<size_t>(Header(const_cast<void*>(user)) >> 1);
}

inline size_t Pad(const void* user)
{
    const char* header = static_cast<const char*>(user) - kHeaderSize;
    if ((*reinterpret_cast<const uint64_t*>(header) & 1) == 0)
        return 0;
    uint32_t pad;
    std::memcpy(&pad, header - sizeof(pad), sizeof(pad));
    return pad;
}

inline void* RawBlock(void* user)
{
    return static_cast<char*>(user) - kHeaderSize - Pad(user);
}

// Writes pad and header into a raw block (the system heap aligns to at least 8,
// so a non-zero pad has room for its length) and returns the user pointer.
inline void* Write(void* raw, size_t pad, size_t size)
{
    char* user = static_cast<char*>(raw) + pad + kHeaderSize;
    if (pad != 0)
    {
        std::memset(raw, kPadFill, pad);
        uint32_t length = static_cast<uint32_t>(pad);
        std::memcpy(user - kHeaderSize - sizeof(length), &length, sizeof(length));
    }
    Header(user) = (static_cast<uint64_t>(size) << 1) | (pad != 0 ? 1 : 0);
    return user;
}
}  // namespace AllocationHeader
