#pragma once
// One computed output as the procedural-texture kit hands it over, and the
// head of an output cache file: 16 bytes.

#include <cstdint>

struct SubstanceOutputRecord
{
    uint8_t* pixels = nullptr;  // the whole mip chain in the output format
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t kitBytes[2] = {0, 0};  // the kit's own; not read here
    uint8_t mipCount = 0;          // 0: a full chain (filled in when uploaded)
    uint8_t kitByte = 0;           // the kit's own; not read here
};
static_assert(sizeof(SubstanceOutputRecord) == 16, "the record is 16 bytes");
