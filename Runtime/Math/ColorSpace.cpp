#include "Runtime/Math/ColorSpace.h"

int32_t GetActiveColorSpace()
{
    // The player settings manager does not exist yet in this build: the answer
    // is "not yet known". With player settings it becomes their usable colour
    // space (linear only when the graphics device allows it, else gamma).
    return kUninitializedColorSpace;
}
