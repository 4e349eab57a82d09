/*
 * Gives the GI kit a cube map whose pixels it can write directly and then upload. AllocateCubeMap
 * wraps the cube map in an updater and that in a texture; releasing the texture releases the
 * updater, which destroys the cube map. The updater holds an instance ID and resolves it anew for
 * upload and destruction, skipping either when nothing is found.
 */
#include "Runtime/GI/Enlighten/TavixGPUTexture.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectTypes/PPtr.h"

namespace
{
const int kUsageModeRGBM = 2;

Cubemap* Resolve(int32_t id)
{
    return PPtr<Cubemap>(id).Deref();
}
}  // namespace

TavixGPUCubeMapTextureUpdater::TavixGPUCubeMapTextureUpdater(int32_t cubemapID, int32_t identifier)
    : m_Cubemap(cubemapID), m_Identifier(identifier)
{
    Cubemap* cubemap = Resolve(cubemapID);
    if (cubemap == nullptr)
        return;
    // Done before the face pointers are taken, so that they point into the data the cube map holds
    // after unsharing.
    cubemap->UnshareTextureData();
    SharedTextureData* data = cubemap->GetPixelData();
    const int format = data != nullptr ? data->GetFormat() : kTexFormatARGB32;
    const int width = data != nullptr ? data->GetWidth() : cubemap->GetDataWidth();
    // Bytes in one row of a face: a width of 128 in RGBA32 gives 128 × 4 = 512.
    m_RowPitch = width * TextureFormatBytesPerPixel(format);
    m_MipCount = data != nullptr ? data->CountMipmaps() : 1;
    if (data != nullptr)
        for (int face = 0; face < 6; ++face)
            m_FaceData[face] = data->GetImageData(face);
}

TavixGPUCubeMapTextureUpdater::~TavixGPUCubeMapTextureUpdater()
{
    if (Cubemap* cubemap = Resolve(m_Cubemap))
        DestroySingleObject(cubemap);
}

void TavixGPUCubeMapTextureUpdater::Release()
{
    TAVIX_DELETE(this, kMemGI);
}

void TavixGPUCubeMapTextureUpdater::Commit()
{
    if (Cubemap* cubemap = Resolve(m_Cubemap))
        cubemap->UploadWithoutMipRebuild();
}

void TavixGPUTexture::Release()
{
    TAVIX_DELETE(this, kMemGI);
}

TavixGPUTexture::~TavixGPUTexture()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
}

TavixGPUTexture* TavixGPUTextureAllocator::AllocateCubeMap(int size, int32_t identifier)
{
    Cubemap* cubemap = CreateGICubemap(size, kTexFormatRGBA32, kUsageModeRGBM, 1);
    TAVIX_FAIL_IF(cubemap == nullptr, "Error allocating texture for dynamic cubemap.", nullptr);
    auto* updater =
        TAVIX_NEW(TavixGPUCubeMapTextureUpdater, kMemGI)(cubemap->GetInstanceID(), identifier);
    return TAVIX_NEW(TavixGPUTexture, kMemGI)(updater);
}
