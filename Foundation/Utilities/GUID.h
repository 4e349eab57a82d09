#pragma once
// 128-bit identifiers: 16 bytes read as four 32-bit words.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }
    static const char* GetTypeString() { return "GUID"; }
    // The four words in order.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    friend bool operator==(const GUID& a, const GUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] &&
               a.data[3] == b.data[3];
    }
};

// 32 lowercase hex digits: 8 per word in word order, each word's least
// significant nibble first (0x12345678 gives "87654321").
EngineString GUIDToString(const GUID& guid);
// The same text for 16 UUID bytes taken as four words in memory order.
EngineString UUIDToHexString(const uint8_t bytes[16]);
// 16 random bytes from the platform's UUID generator.
GUID GenerateGUID();
