#pragma once
// TavixEngine.LayerMask: a 32-bit set of layers, and the lookup of a layer by name.

#include <cstdint>

#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ManagedClass.h"

namespace TavixEngine
{
struct LayerMask
{
    TAVIX_MANAGED_STRUCT(LayerMask)

    // The index (0 to 31) of the layer of exactly that name; -1 when none has it.
    static int32_t NameToLayer(System::String* layerName);

    int32_t m_Mask;
};

namespace LayerMaskInternalCalls
{
int32_t NameToLayer(System::String* layerName);
}  // namespace LayerMaskInternalCalls
}  // namespace TavixEngine
