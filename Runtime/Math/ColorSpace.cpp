/*
 * Answers the active colour space through a settable callback, or uninitialized while none is set.
 */
#include "Runtime/Math/ColorSpace.h"

namespace
{
ActiveColorSpaceQuery s_Query = nullptr;
}

int32_t GetActiveColorSpace()
{
    return s_Query != nullptr ? s_Query() : kUninitializedColorSpace;
}

void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query)
{
    s_Query = query;
}
