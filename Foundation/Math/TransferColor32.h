#pragma once
// A 32-bit colour is stored as one "ColorRGBA" node holding an "unsigned int"
// "rgba", whichever field holds it. In data of the other byte order the field
// decides how its four bytes are read: this is the one place that says so, and
// every read backend asks it.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Utilities/TransferOptions.h"

enum class Color32Field
{
    kGradientKey,      // a gradient's key: one 32-bit value, reversed whole
    kScriptColor32,    // a script Color32 field or array element: bytes r, g, b, a as stored
    kTreeColor,        // a terrain tree's colours: bytes r, g, b, a as stored
    kTerrainSpecular,  // a terrain's legacy specular colour: bytes r, g, b, a as stored
};

// Whether the field's bytes stay in stored order in data of the other byte
// order; otherwise the four are reversed as one 32-bit value.
constexpr bool KeepsStoredByteOrder(Color32Field field)
{
    return field == Color32Field::kScriptColor32 || field == Color32Field::kTreeColor ||
           field == Color32Field::kTerrainSpecular;
}

// Transfers a 32-bit colour held by a field of that kind: the read backends
// read it by the field's rule, the others transfer the colour as they do any.
template <class TransferFunction>
void TransferColor32(TransferFunction& transfer, ColorRGBA32& color, const char* name,
                     Color32Field field, uint32_t metaFlags = kNoFieldMetaFlags)
{
    if constexpr (TransferFunction::IsReading())
        transfer.TransferColor32(color, name, field);
    else
        transfer.Transfer(color, name, metaFlags);
}
