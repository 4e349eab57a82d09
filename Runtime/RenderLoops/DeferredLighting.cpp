// What the deferred loops share about lights: the stencil bits of the layers
// that lights exclude.

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/RenderLoops/RenderLoops.h"

namespace
{
constexpr int kLayerStencilBitCount = 4;
}  // namespace

uint32_t GetExcludedLightLayers()
{
    // The complement marks a layer as soon as one light leaves it out. A light with an empty mask
    // is skipped, since it would clear every bit of lit and so mark all 32 layers.
    uint32_t lit = ~0u;
    if (const LightRegistry* registry = GetLightRegistryPtr())
        for (const Light* light = registry->GetFirst(); light != nullptr;
             light = LightRegistry::GetNext(*light))
            if (light->GetCullingMask() != 0)
                lit &= light->GetCullingMask();
    return ~lit;
}

void BuildLightLayerStencilTable(LightLayerStencilTable& table, uint32_t excludedMask)
{
    table.excludedMask = excludedMask;
    table.excludedCount = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        table.layerBits[layer] = -1;
        if ((excludedMask & (1u << layer)) == 0)
            continue;
        // The first four excluded layers, in ascending order, get bits 3, 2, 1 and 0: with layers
        // 8 and 10 excluded, 8 gets bit 3 and 10 gets bit 2. Later ones keep -1 but are still
        // counted.
        if (table.excludedCount < kLayerStencilBitCount)
            table.layerBits[layer] = kLayerStencilBitCount - 1 - table.excludedCount;
        ++table.excludedCount;
    }
}

uint32_t GetLightLayerStencilBits(uint32_t cullingMask, const LightLayerStencilTable& table)
{
    uint32_t bits = 0;
    if (cullingMask == ~0u)
        return bits;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table.layerBits[layer] >= 0)
            bits |= 1u << table.layerBits[layer];
    return bits;
}
