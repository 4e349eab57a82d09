/*
 * Moves a texture through its stages on the graphics device: nothing, a one-pixel placeholder,
 * pixels stored with the asset, or pixels finished for its material. Loading picks between stored
 * pixels and the placeholder, and ApplyOutput later puts finished pixels over either. These paths
 * share the uploaded flag, the state and the m_Uploaded values, which decide whether the device
 * texture is overwritten or created again. Stored pixels are dropped from memory once uploaded,
 * while their parameters stay behind as the sign that they can be read from disk again.
 */
#include "Runtime/Substance/ProceduralTexture.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/Logging.h"
#include "Kits/SubstanceKit/SubstanceOutputRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Substance/ProceduralMaterial.h"
#include "Runtime/Substance/SubstanceSystem.h"

TAVIX_IMPLEMENT_CLASS(ProceduralTexture);

namespace
{
// Upload modes of the mip upload.
constexpr uint32_t kUploadReplace = 0;
constexpr uint32_t kUploadCreate = 2;

// Output format by Format: 0 and 2 are PVRTC 4 bpp, 1 (raw) and 3 are RGBA32.
constexpr int kOutputFormats[4] = {kTexFormatPVRTC_RGBA_4BPP, kTexFormatRGBA32,
                                   kTexFormatPVRTC_RGB_4BPP, kTexFormatRGBA32};

// Both formats take four bytes per pixel, which is what the width * 4 row sizes in ReadPixels32
// and the byte count in ApplyOutput rely on.
bool IsFourByteFormat(int format)
{
    return format == kTexFormatRGBA32 || format == kTexFormatARGB32;
}

// The stored value counts only in linear color space: a stored 1 gives 1 there and 0 in any other
// space.
int ActiveSRGB(int storedColorSpace)
{
    return GetActiveColorSpace() == kLinearColorSpace ? storedColorSpace : 0;
}
}  // namespace

template <class TransferFunction>
void TextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

ProceduralTexture::ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_BakedData(kMemSubstance)
{
}

ProceduralTexture::~ProceduralTexture() = default;

// The order of the calls and the Align steps after the bools make up the stored layout, so moving
// one changes how existing data is read.
template <class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Align();
    transfer.Transfer(m_AlphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_Mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Format, "Format");
    // A stored Format outside 0 to 3 falls back to 0, so 7 is loaded as 0.
    if (m_Format < 0 || m_Format > 3)
        m_Format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    // The stored name differs from the member's; this string is the one that belongs to the
    // serialized data.
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}
TAVIX_IMPLEMENT_TRANSFER(ProceduralTexture);

// Gives the same result when repeated, since a usage mode of 4 stays 4; the threaded load step and
// OnAfterLoad can therefore both call it.
void ProceduralTexture::ResolveOutputFormat()
{
    // SetFormat stores its argument unchecked, so the index is clamped here: 7 picks entry 3 and
    // -1 picks entry 0.
    m_OutputFormat = kOutputFormats[std::clamp(m_Format, 0, 3)];
    if (m_UsageMode == 3)
        m_UsageMode = 4;
}

void ProceduralTexture::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    // With bit 0x2 set the reference is not resolved here, and the owner stays unset until
    // SetMaterialIfNone or CleanupBeforeDestroy supplies it.
    if ((mode & 0x2) == 0)
        SetOwner(m_SubstanceMaterial.Deref());
    if (m_BakedParameters.width != 0 && !m_BakedData.empty() && BakedDataIsWhole())
    {
        // A texture that already shows baked or computed pixels is left alone, so waking again
        // does not put the baked pixels over a newer output.
        if (m_State == kStateNothing || m_State == kStatePlaceholder)
            UploadBakedData();
    }
    else if (m_State == kStateNothing)
    {
        UploadPlaceholder();
    }
    ResolveOutputFormat();
}

void ProceduralTexture::SetMaterialIfNone(ProceduralMaterial* material)
{
    // An owner that was destroyed also counts as none, so it can be replaced here.
    if (GetSubstanceMaterial() == nullptr)
        SetOwner(material);
}

// Pointer and ID change together because GetSubstanceMaterial checks one against the other; ID 0
// stands for no owner.
void ProceduralTexture::SetOwner(ProceduralMaterial* material)
{
    m_Material = material;
    m_MaterialID = material != nullptr ? material->GetInstanceID() : 0;
}

ProceduralMaterial* ProceduralTexture::GetSubstanceMaterial() const
{
    if (m_Material == nullptr || m_MaterialID == 0)
        return nullptr;
    Object::LockObjectMap();
    // The stored pointer is only compared, never dereferenced, since its object may be gone. A
    // missing ID and an ID that now belongs to another object both fail the comparison.
    const bool alive = Object::IDToPointer(m_MaterialID) == m_Material;
    Object::UnlockObjectMap();
    return alive ? m_Material : nullptr;
}

void ProceduralTexture::ApplySamplerSettings(bool hasMips, int sRGB)
{
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), hasMips, sRGB);
}

void ProceduralTexture::UploadPlaceholder()
{
    // Unloading resets the state to nothing, so it has to come before the new state is set below.
    UnloadFromGfxDevice();
    static const uint8_t kPixel[4] = {0xFF, 0x00, 0x00, 0xFF};
    GetGfxDevice().UploadTexture2D(GetTextureID(), kTexDim2D, kPixel, sizeof(kPixel), 1, 1,
                                   kTexFormatARGB32, 1, kUploadCreate, m_UsageMode);
    TextureIdMap::Register(GetTextureID(), this);
    m_Flags |= kFlagUploaded;
    m_State = kStatePlaceholder;
    ApplySamplerSettings(false, 0);
}

void ProceduralTexture::UploadPixels(const uint8_t* data, int dataSize, int width, int height,
                                     int mipCount, int format, uint32_t uploadFlags)
{
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
    const int sRGB = ActiveSRGB(m_ColorSpace);
    UploadTextureMipLevels(GetTextureID(), data, dataSize, width, height, mipCount, format,
                           uploadFlags, m_UsageMode, sRGB, GetMasterTextureLimit());
    TextureIdMap::Register(GetTextureID(), this);
    m_Flags |= kFlagUploaded;
}

// Tells whether m_BakedData can be uploaded as described. The ranges are tested first, so the size
// is computed only from positive dimensions of at most 16384 and a mip count the dimensions allow.
bool ProceduralTexture::BakedDataIsWhole() const
{
    const TextureParameters& baked = m_BakedParameters;
    if (baked.width <= 0 || baked.height <= 0 || baked.mipLevels <= 0 ||
        baked.width > kMaxBakedSize || baked.height > kMaxBakedSize ||
        baked.mipLevels > CalculateMipMapCount3D(baked.width, baked.height, 1) ||
        !IsValidTextureFormat(baked.textureFormat))
        return false;
    const int64_t size =
        CalculateMipChainSize(baked.width, baked.height, baked.textureFormat, baked.mipLevels);
    // A size of 0 would fit into any buffer, so it is refused explicitly. Surplus bytes are
    // accepted.
    return size > 0 && uint64_t(size) <= m_BakedData.size();
}

void ProceduralTexture::UploadBakedData()
{
    // Tested before the unload, so unusable baked data leaves the current device texture in place.
    if (!BakedDataIsWhole())
        return;
    UnloadFromGfxDevice();
    const TextureParameters& baked = m_BakedParameters;
    UploadPixels(m_BakedData.data(), int(m_BakedData.size()), baked.width, baked.height,
                 baked.mipLevels, baked.textureFormat, kUploadCreate);
    m_State = kStateBaked;
    ApplySamplerSettings(baked.mipLevels != 1, ActiveSRGB(m_ColorSpace));
    m_UploadedWidth = baked.width;
    m_UploadedHeight = baked.height;
    m_UploadedMipCount = baked.mipLevels;
    m_UploadedFormat = baked.textureFormat;
    // The pixels live on the device now; the capacity stays for the next copy.
    m_BakedData.resize_uninitialized(0);
}

// Uploads a finished output, refreshes the CPU copy if the material is readable, then lets a clone
// take its source's place. The pixel block must hold the whole mip chain in m_OutputFormat, as the
// size is computed from that format and not taken from the record.
void ProceduralTexture::ApplyOutput(SubstanceOutputRecord& record)
{
    const int width = record.width;
    const int height = record.height;
    // A mip count of 0 asks for the full chain; the computed count is written back into the
    // record.
    if (record.mipCount == 0)
        record.mipCount = uint8_t(CalculateMipMapCount3D(width, height, 1));
    const int mipCount = record.mipCount;
    uint32_t mode = kUploadReplace;
    // On a new object the uploaded size is still 0 x 0, even while the placeholder shows, so the
    // first output takes the create path.
    if (width != m_UploadedWidth || height != m_UploadedHeight || mipCount != m_UploadedMipCount ||
        m_OutputFormat != m_UploadedFormat)
    {
        UnloadFromGfxDevice();
        mode = kUploadCreate;
    }
    const int64_t size = CalculateMipChainSize(width, height, m_OutputFormat, mipCount);
    UploadPixels(record.pixels, int(size), width, height, mipCount, m_OutputFormat, mode);
    m_UploadedWidth = width;
    m_UploadedHeight = height;
    m_UploadedMipCount = mipCount;
    m_UploadedFormat = m_OutputFormat;

    ProceduralMaterial* material = GetSubstanceMaterial();
    if (material != nullptr && material->IsReadable() && IsFourByteFormat(m_OutputFormat))
    {
        // Copies the first width x height pixels, the part ReadPixels32 reads: 256 x 128 gives
        // 131072 bytes.
        const size_t bytes = size_t(width) * size_t(height) * 4;
        m_BakedData.assign(record.pixels, record.pixels + bytes);
        m_BakedParameters = {width, height, mipCount, m_OutputFormat};
    }
    // Done after the upload, so the material keeps showing the source texture until the clone has
    // pixels of its own.
    if ((m_Flags & kFlagRebind) != 0)
        RebindInMaterial();
    ApplySamplerSettings(mipCount != 1, ActiveSRGB(m_ColorSpace));
    m_State = kStateOutput;
}

void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    // Makes a repeated call do nothing. Without a device the delete is skipped, but flag and state
    // are still cleared.
    if ((m_Flags & kFlagUploaded) == 0)
        return;
    if (IsGfxDevice())
        GetGfxDevice().DeleteTexture(GetTextureID());
    m_Flags &= ~kFlagUploaded;
    m_State = kStateNothing;
}

void ProceduralTexture::UploadToGfxDevice()
{
    // Width 0 means there never were baked pixels. A nonzero width with empty data means an
    // earlier upload consumed them, so they have to come from disk.
    if (m_BakedParameters.width == 0)
        return;
    if (m_BakedData.empty())
    {
        if (PersistentManager* manager = GetPersistentManagerPtr())
            manager->ReloadFromDisk(*this);
    }
    else
        UploadBakedData();
}

// No real output has width 0, so the comparison in ApplyOutput is bound to fail and choose
// creation.
void ProceduralTexture::ForgetUploadedSize()
{
    m_UploadedWidth = 0;
    m_UploadedHeight = 0;
    m_UploadedMipCount = 0;
    m_UploadedFormat = kNoFormat;
}

// Copies the bytes without checking or uploading them; BakedDataIsWhole judges them when an upload
// is attempted.
void ProceduralTexture::SetBakedData(const uint8_t* data, size_t size,
                                     const TextureParameters& parameters)
{
    m_BakedData.assign(data, data + size);
    m_BakedParameters = parameters;
}

ProceduralTexture* ProceduralTexture::CloneForMaterial(const ProceduralTexture& source,
                                                       ProceduralMaterial* material)
{
    auto* clone = static_cast<ProceduralTexture*>(
        CreateObjectFromClassID(kClassID, 0, kMemTexture, kCreateObjectDefault));
    clone->Reset();
    // Runs before the fields are copied, so it works on defaults: it resolves no owner and derives
    // the output format from Format 0. That is why the owner and m_OutputFormat are set
    // afterwards.
    clone->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    clone->m_SubstanceMaterial = PPtr<ProceduralMaterial>(material);
    clone->SetOwner(material);
    clone->m_SubstanceTextureUID = source.m_SubstanceTextureUID;
    clone->m_Type = source.m_Type;
    clone->m_AlphaSource = source.m_AlphaSource;
    clone->m_AlphaSourceUID = source.m_AlphaSourceUID;
    clone->m_AlphaSourceIsGrayscale = source.m_AlphaSourceIsGrayscale;
    clone->m_AlphaSourceIsInverted = source.m_AlphaSourceIsInverted;
    clone->m_Mipmaps = source.m_Mipmaps;
    clone->m_Format = source.m_Format;
    clone->m_OutputFormat = source.m_OutputFormat;
    // RebindInMaterial finds the sheet entries to replace by this ID.
    clone->m_SourceTextureID = source.GetTextureID();
    clone->SetName(source.GetName());
    clone->m_Flags |= kFlagRebind;
    clone->SetUsageMode(source.GetUsageMode());
    clone->SetStoredColorSpace(source.GetStoredColorSpace());
    return clone;
}

// Replaces each sheet entry that holds the source's texture ID. The flag is cleared even if
// nothing matched or no owner is alive, so ApplyOutput tries this once per clone.
void ProceduralTexture::RebindInMaterial()
{
    if (ProceduralMaterial* material = GetSubstanceMaterial())
    {
        if (material->GetRuntimeProperties() == nullptr)
            material->BuildProperties();
        if (const Shadron::PropertySheet* sheet = material->GetRuntimeProperties())
        {
            // Collected first: SetTexture writes the sheet being walked.
            std::vector<int> names;
            for (const auto& [name, property] : sheet->GetTextures())
                if (property.texEnv != nullptr && property.texEnv->textureID == m_SourceTextureID)
                    names.push_back(name);
            for (int name : names)
                material->SetTexture(name, this);
        }
    }
    m_Flags &= ~kFlagRebind;
}

// The destination needs room for baked width x height pixels of four bytes each.
bool ProceduralTexture::ReadPixels32(ColorRGBA32* destination) const
{
    const ProceduralMaterial* material = GetSubstanceMaterial();
    const char* materialName = material != nullptr ? material->GetName() : "";
    if (m_Format != 1)
    {
        WarningString(FormatString("Substance %s should be set to RAW in order to use "
                                   "GetPixels32 on its texture outputs.",
                                   materialName)
                          .c_str());
        return false;
    }
    if (material == nullptr || !material->IsReadable())
    {
        WarningString(FormatString("The isReadable property of Substance %s should be set to "
                                   "true in order to use GetPixels32 on its texture outputs.",
                                   materialName)
                          .c_str());
        return false;
    }
    const TextureParameters& baked = m_BakedParameters;
    // Fails without a warning when there is no CPU copy, as after UploadBakedData has emptied it;
    // ApplyOutput fills it again.
    if (m_BakedData.empty() || !IsFourByteFormat(baked.textureFormat))
        return false;
    ImageReference source(baked.width, baked.height, baked.width * 4, baked.textureFormat,
                          const_cast<uint8_t*>(m_BakedData.data()));
    ImageReference target(baked.width, baked.height, baked.width * 4, kTexFormatRGBA32,
                          destination);
    // The blit converts between the two layouts, so an ARGB32 copy also arrives as RGBA32.
    target.BlitImage(source);
    return true;
}

// An RGBA32 destination is filled directly, row after row without padding, and so must match the
// baked size. Other formats go through a temporary RGBA32 image and a converting blit.
bool ProceduralTexture::ExtractImage(ImageReference& destination, int) const
{
    bool read = false;
    if (destination.GetFormat() == kTexFormatRGBA32)
    {
        read = ReadPixels32(reinterpret_cast<ColorRGBA32*>(destination.GetImageData()));
    }
    else
    {
        ImageBuffer temporary(m_BakedParameters.width, m_BakedParameters.height, kTexFormatRGBA32);
        if (temporary.GetImageData() == nullptr)
            return false;
        read = ReadPixels32(reinterpret_cast<ColorRGBA32*>(temporary.GetImageData()));
        if (read)
            destination.BlitImage(temporary);
    }
    if (!read)
        ErrorStringObject("Texture data not accessible.", GetInstanceID());
    return read;
}

void ProceduralTexture::CleanupBeforeDestroy()
{
    // The owner may never have been resolved, so it is looked up by ID among existing objects, and
    // its class is checked before the cast. This precedes RemoveMaterialOfTexture so that the
    // owner can be reached through this texture.
    if (GetSubstanceMaterial() == nullptr)
        if (Object* owner = Object::IDToPointer(m_SubstanceMaterial.GetInstanceID());
            owner != nullptr &&
            IsDerivedFromClassID(owner->GetClassID(), ClassID(ProceduralMaterial)))
            SetOwner(static_cast<ProceduralMaterial*>(owner));
    if (SubstanceSystem* system = GetSubstanceSystemPointer())
        system->RemoveMaterialOfTexture(this);
    UnloadFromGfxDevice();
    Super::CleanupBeforeDestroy();
}
