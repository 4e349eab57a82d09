/*
 * Holds the cube-specific checks and the upload on top of Texture2D. InitTexture fixes the shape
 * at six square faces, RebuildMipMap and UploadTexture test it again before using the pixels, and
 * the upload hands them to the device with a reference of its own.
 */
#include "Runtime/Graphics/Cubemap.h"

#include <bit>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferClassReference.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Cubemap);

Cubemap::Cubemap(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture2D(label, mode), m_SourceTextures(kFaceCount)
{
}

bool Cubemap::InitTexture(int width, int height, int format, int flags, int imageCount,
                          intptr_t nativeTexture)
{
    (void)imageCount;
    // 0 counts as a power of two here.
    TAVIX_FAIL_IF_OBJECT(std::popcount(uint32_t(width)) > 1 || std::popcount(uint32_t(height)) > 1,
                         "Texture has non-power of two size", GetInstanceID(), false);
    // Width and height must match, so the base call can pass width for both. The image count is
    // always six, whatever the caller asked for.
    TAVIX_FAIL_IF_OBJECT(width != height, "Cubemap faces must be square", GetInstanceID(), false);
    return Texture2D::InitTexture(width, width, format, flags, kFaceCount, nativeTexture);
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    TAVIX_FAIL_IF_OBJECT(m_TexData == nullptr ||
                             (!IsCompressedTextureFormat(m_TexData->GetFormat()) &&
                              m_TexData->GetImageCount() != kFaceCount),
                         "Cubemap must have 6 faces", GetInstanceID());
    // Each face's chain from its level 0; compressed formats are refused.
    Texture2D::RebuildMipMap();
}

void Cubemap::UploadTexture(bool force)
{
    // Without pixel data the error is logged but the upload goes on, with a null pointer, size 0
    // and ARGB32 as the format.
    if (GetGPUWidth() != GetGPUHeight() || m_TexData == nullptr ||
        m_TexData->GetImageCount() != kFaceCount)
    {
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        // Six square faces read from these pixels would run past them.
        if (m_TexData != nullptr)
            return;
    }
    // Comes before m_TexData is read, since unsharing may put other data in its place.
    UnshareTextureData();
    const SharedTextureData* data = m_TexData;
    // This reference is handed to the device and given back through ReleaseSharedTextureData, so
    // it is independent of the texture's own.
    if (data != nullptr)
        data->AddRef();
    GfxDevice& device = GetGfxDevice();
    device.UploadTextureCube(m_TexID, data != nullptr ? data->GetData() : nullptr,
                             data != nullptr ? data->GetImageSize() : 0, GetGPUWidth(),
                             data != nullptr ? data->GetFormat() : kTexFormatARGB32, CountMipmaps(),
                             !force && m_Uploaded ? 1u : 3u, GetActiveSRGB());
    if (data != nullptr)
        device.ReleaseSharedTextureData(data);
    TextureIdMap::Register(m_TexID, this);
    // Set after the upload call, whose flags depend on whether an earlier upload took place.
    m_Uploaded = true;
    ApplySettings();
    device.SetTextureName(m_TexID, GetName());
    // Drops the texture's own reference. A later upload of a non-readable cube map then finds no
    // pixels and takes the null path above.
    if (!m_IsReadable && m_TexData != nullptr)
    {
        m_TexData->Release(kMemTexture);
        m_TexData = nullptr;
    }
}

template <class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferReferencesOfClass(transfer, m_SourceTextures, ClassID(Texture2D), "m_SourceTextures");
}

TAVIX_IMPLEMENT_TRANSFER(Cubemap);
