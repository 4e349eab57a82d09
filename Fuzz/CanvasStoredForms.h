#pragma once
// Stored forms of canvases and canvas groups for the seeds, in either byte
// order: the game object, the enabled flag, then the class's fields.

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/Tests/ByteBuilder.h"

inline std::vector<uint8_t> StoredCanvasForm(bool bigEndian, int32_t renderMode,
                                             int16_t sortingOrder, uint8_t pixelPerfect)
{
    ByteBuilder b(bigEndian);
    b.Reference(0, 0).U8(1).Align();
    b.I32(renderMode).Reference(0, 0).F32(25.0f);
    b.U8(pixelPerfect).U8(1).U8(0).U8(0).Align();
    b.I32(0).U16(uint16_t(sortingOrder));
    return b.Get();
}

inline std::vector<uint8_t> StoredCanvasGroupForm(bool bigEndian, float alpha,
                                                  uint8_t ignoreParentGroups)
{
    ByteBuilder b(bigEndian);
    b.Reference(0, 0).U8(1).Align();
    b.F32(alpha).U8(1).U8(1).U8(ignoreParentGroups).Align();
    return b.Get();
}
