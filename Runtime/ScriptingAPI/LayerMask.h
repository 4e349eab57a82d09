#pragma once
// TavixEngine.LayerMask: a 32-bit set of layers.

#include <cstdint>

#include "Platform/ScriptRuntime/ManagedClass.h"

namespace TavixEngine
{
struct LayerMask
{
    TAVIX_MANAGED_STRUCT(LayerMask)

    int32_t m_Mask;
};
}  // namespace TavixEngine
