/*
 * Copies 16 bytes unchanged into four words and formats words as hex, so a generated GUID prints
 * the same text as its raw UUID bytes would.
 */
#include "Foundation/Utilities/GUID.h"

#include <cstring>

#include "Platform/Host/HostUUID.h"

EngineString GUIDToString(const GUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    // No terminator is stored, hence the explicit length below.
    char text[32];
    for (int word = 0; word < 4; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            text[word * 8 + nibble] = kDigits[(guid.data[word] >> (4 * nibble)) & 15];
    return EngineString(text, 32);
}

EngineString UUIDToHexString(const uint8_t bytes[16])
{
    GUID guid;
    std::memcpy(guid.data, bytes, sizeof(guid.data));
    return GUIDToString(guid);
}

GUID GenerateGUID()
{
    uint8_t bytes[16];
    HostGenerateUUID(bytes);
    GUID guid;
    std::memcpy(guid.data, bytes, sizeof(bytes));
    return guid;
}
