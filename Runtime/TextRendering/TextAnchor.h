#pragma once
// Where text, or a block of children, sits in its rectangle: column =
// value % 3 (left, centre, right), row = value / 3 (upper, middle, lower).

#include <cstdint>

#include "Kits/ScriptRuntime/ManagedClass.h"

enum class TextAnchor : int32_t
{
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
TAVIX_MANAGED_ENUM(TextAnchor)
