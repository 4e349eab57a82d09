/*
 * Writes 16 bytes as hex text in two ways: on a little-endian machine the word 0x0706050403020100
 * gives "0001020304050607" as a hash but "0706050403020100" as a GUID.
 */
#include "Runtime/GI/GIGuid.h"

#include <cstdio>

#include "Foundation/Utilities/Word.h"

EngineString GIHashToString(const Hash128& hash)
{
    return BytesToHexString(reinterpret_cast<const uint8_t*>(hash.u64));
}

EngineString GIGuidToString(const Hash128& guid)
{
    // 32 digits and the closing zero.
    char text[33];
    std::snprintf(text, sizeof(text), "%08x%08x%08x%08x", unsigned(guid.u64[0] >> 32),
                  unsigned(guid.u64[0] & 0xFFFFFFFFu), unsigned(guid.u64[1] >> 32),
                  unsigned(guid.u64[1] & 0xFFFFFFFFu));
    return EngineString(text);
}
