#include "Runtime/GI/GIMetaPass.h"

#include "Platform/GI/GIKitData.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/ColorSpace.h"

bool UpdateEmissionInAlbedoData(const Hash128& key, RadiosityData& data, const ColorRGBA& color)
{
    int32_t width = 0, height = 0;
    uint8_t* emission = data.GetEmissionBuffer();
    if (!data.GetAlbedoSize(width, height) || emission == nullptr ||
        data.albedoWorkspace == nullptr)
        return false;
    Enlighten::AlbedoWorkspace* workspace = Enlighten::ReadAlbedoWorkspace(
        data.albedoWorkspace->bytes.data(), data.albedoWorkspace->bytes.size());
    if (workspace == nullptr)
        return false;
    const float linear[4] = {GammaToLinearSpace(color.r), GammaToLinearSpace(color.g),
                             GammaToLinearSpace(color.b), color.a};
    const size_t size = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(*workspace);
    void* lookup = TAVIX_MALLOC_ALIGNED(kMemTempAlloc, size != 0 ? size : 8, 8);
    const bool written = Enlighten::UpdateMaterialInAlbedoTextures(
        *workspace, nullptr, emission, width, height, key, nullptr, linear, 97.0f, lookup, size);
    TAVIX_FREE(kMemTempAlloc, lookup);
    Enlighten::DeleteAlbedoWorkspace(workspace);
    return written;
}
