/*
 * Fills 16 bytes from one random device shared by all callers, fixes the version and variant bits,
 * and writes the result as hyphenated hexadecimal.
 */
#include "Kits/ClassLibrary/SystemGuid.h"

#include <cstdint>
#include <mutex>
#include <random>

namespace System
{
String* NewGuidText()
{
    static std::mutex lock;
    static std::random_device device;
    uint8_t bytes[16];
    {
        // The device is shared, so callers draw their four words one at a time.
        std::lock_guard<std::mutex> guard(lock);
        for (int i = 0; i < 16; i += 4)
        {
            const uint32_t word = device();
            for (int j = 0; j < 4; ++j)
                bytes[i + j] = uint8_t(word >> (8 * j));
        }
    }
    // The low four bits stay random: 0xAB becomes 0x4B.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    static constexpr char kDigits[] = "0123456789abcdef";
    char text[36];
    int out = 0;
    for (int i = 0; i < 16; ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[out++] = '-';
        text[out++] = kDigits[bytes[i] >> 4];
        text[out++] = kDigits[bytes[i] & 15];
    }
    return String::New(text, sizeof text);
}
}  // namespace System
