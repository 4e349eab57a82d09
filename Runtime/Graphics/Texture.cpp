/*
 * Holds what textures of every kind share: the device ID, the sampler settings, the shader slots
 * bound to a texture and the process-wide quality limits. A setter that changes a value reapplies
 * the settings, which sends the filter, wrap mode and anisotropy to the device and the mip bias to
 * the bound slots. The master limit and the anisotropic mode are static state, so changing them
 * means walking the loaded textures. Mip chains reach the device through UploadTextureMipLevels,
 * which drops top levels to respect the requested skip and the device's maximum size. A map from
 * device ID to texture exists between InitializeClass and CleanupClass.
 */
#include "Runtime/Graphics/Texture.h"

#include <algorithm>
#include <bit>
#include <map>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Image/TextureDecodeValues.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderGraphicsCalls.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/TextureSlotCalls.h"

TAVIX_IMPLEMENT_CLASS(Texture);

namespace
{
// Texture slots, property sheets and materials of the shaders reach textures
// through these calls.
[[maybe_unused]] const bool s_TextureSlotCallsInstalled =
    (g_TextureSlotCalls.Install(
         "TavixGraphics",
         {[](Object* object) -> Texture*
          {
              // Slots may offer any object. Null and objects that are not textures give null, and
              // the cast runs only after the class check.
              return object != nullptr &&
                             IsDerivedFromClassID(object->GetClassID(), ClassID(Texture))
                         ? static_cast<Texture*>(object)
                         : nullptr;
          },
          [](const Texture& texture) { return texture.GetInstanceID(); },
          [](const Texture& texture) { return texture.GetTextureID(); },
          [](const Texture& texture) { return texture.GetDimension(); },
          [](const Texture& texture) { return texture.GetUVScaleX(); },
          [](const Texture& texture) { return texture.GetUVScaleY(); },
          [](const Texture& texture) { return texture.GetMipBias(); },
          [](const Texture& texture) { return texture.GetTexelSizeVector(); },
          [](const Texture& texture) { return texture.GetDecodeValues(); },
          [](Texture& texture, Shadron::TexEnv& slot) { texture.AddPropertySlotReference(slot); },
          [](Texture& texture, Shadron::TexEnv& slot)
          { texture.RemovePropertySlotReference(slot); }}),
     true);

using TextureObjectMap = std::map<TextureID, Texture*, std::less<TextureID>,
                                  stl_allocator<std::pair<const TextureID, Texture*>, kMemTexture>>;
// Null before InitializeClass and after CleanupClass. Register, Unregister and FindByTextureID
// check for that and then do nothing or report that nothing was found.
TextureObjectMap* s_TextureObjects = nullptr;

int s_MasterTextureLimit = 0;
int s_AnisotropicMode = 1;
// The lower limit of mode 2: a texture with anisotropy 2 is then sampled with 9, one with 12 keeps
// 12.
constexpr int kForcedMinimumAniso = 9;
constexpr int kMaximumAniso = 16;
// These must match what mode 1, the starting mode, would set, because SetAnisotropicMode(1)
// returns early at the start and never writes them.
int s_UserMinAniso = 1;
int s_UserMaxAniso = 16;

// Every loaded texture's instance ID; sorted by ID when asked.
dynamic_array<int, alignof(int)> CollectTextureIDs(bool sorted)
{
    // IDs are gathered before the work starts, not pointers, so a caller can skip a texture that
    // no longer exists when its turn comes.
    dynamic_array<int, alignof(int)> ids(kMemTempAlloc);
    Object::FindAllDerivedObjectIDs(ClassID(Texture), &ids, sorted);
    return ids;
}
}  // namespace

template <class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    // The order of these calls is part of the stored form. Moving, adding or renaming a field
    // affects data that is already saved.
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
}
// The template's body is visible only in this file, so it is instantiated here for each backend in
// the list. The second parameter is there because the list macro passes one on.
#define TAVIX_SETTINGS_TRANSFER(backend, unused)                                                   \
    template void GLTextureSettings::Transfer<backend>(backend & transfer);
TAVIX_TRANSFER_BACKENDS(TAVIX_SETTINGS_TRANSFER, )
#undef TAVIX_SETTINGS_TRANSFER

void GLTextureSettings::CheckConsistency()
{
    // Only these two are clamped: a stored filter of 3 becomes 2. Anisotropy keeps its stored
    // value and is limited each time the settings are applied.
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

void Texture::CheckStoredSettings()
{
    // A copy from before the clamp, so that the warnings can name both the stored value and the
    // one in use.
    const GLTextureSettings stored = m_TextureSettings;
    m_TextureSettings.CheckConsistency();
    if (stored.m_FilterMode != m_TextureSettings.m_FilterMode)
        WarningStringObject(FormatString("Texture '%s' has an unknown filter mode %d; it uses %d",
                                         GetName(), stored.m_FilterMode,
                                         m_TextureSettings.m_FilterMode)
                                .c_str(),
                            GetInstanceID());
    if (stored.m_WrapMode != m_TextureSettings.m_WrapMode)
        WarningStringObject(FormatString("Texture '%s' has an unknown wrap mode %d; it uses %d",
                                         GetName(), stored.m_WrapMode, m_TextureSettings.m_WrapMode)
                                .c_str(),
                            GetInstanceID());
}

int GLTextureSettings::EffectiveAnisotropy() const
{
    // Both cases come before the limits, so a level of 0 or filter mode 0 keeps a texture out of
    // the forced minimum of mode 2.
    if (m_Aniso == 0 || m_FilterMode == 0)
        return 1;
    int minimum, maximum;
    Texture::GetAnisoLimits(minimum, maximum);
    if (m_Aniso < minimum)
        return minimum;
    return m_Aniso > maximum ? maximum : m_Aniso;
}

void GLTextureSettings::Apply(TextureID texture, int dimension, bool hasMips, int sRGB) const
{
    // The device takes no sRGB flag with the sampler settings: it is part of
    // each upload.
    (void)sRGB;
    TextureSamplingSettings settings;
    settings.filter = m_FilterMode;
    settings.wrap = m_WrapMode;
    // Worked out on every call and not stored back, so a texture regains its own level when the
    // limits widen again. New limits reach the device only when the settings are next applied.
    settings.anisotropy = EffectiveAnisotropy();
    settings.hasMips = hasMips;
    GetGfxDevice().SetTextureParams(texture, dimension, settings);
}

// The device ID is taken here, ahead of any pixels, so the setters have an ID to send sampler
// settings for. The constructor does not enter it in the ID map.
Texture::Texture(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_TexID(GetRealGfxDevice().CreateTextureID()),
      m_MaterialBindings(kMemTexture)
{
}

Texture::~Texture()
{
    // Bound slots hold raw pointers to this texture and must not outlive it. After
    // CleanupBeforeDestroy the list is already empty and this does nothing.
    ClearMaterialBindings();
}

void Texture::InitializeClass()
{
    if (s_TextureObjects == nullptr)
        s_TextureObjects = TAVIX_NEW(TextureObjectMap, kMemTexture)();
}

void Texture::CleanupClass()
{
    TAVIX_DELETE(s_TextureObjects, kMemTexture);
    s_TextureObjects = nullptr;
}

template <class TransferFunction>
void Texture::Transfer(TransferFunction& transfer)
{
    // The sampler settings are not stored at this level, only what the base class stores.
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(Texture);

void Texture::ReleaseTextureID(TextureID& texture)
{
    // Leaves the map before the ID is freed; otherwise a lookup could still return this owner for
    // an ID the device has given out again.
    TextureIdMap::Unregister(texture);
    // At shutdown the device may already be gone, and 0 means that no ID is held. Because the
    // caller's variable is then set to 0, a second call frees nothing.
    if (texture != 0 && IsGfxDevice())
        GetRealGfxDevice().FreeTextureID(texture);
    texture = 0;
}

void Texture::CleanupBeforeDestroy()
{
    ReleaseTextureID(m_TexID);
    ClearMaterialBindings();
    Super::CleanupBeforeDestroy();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    Super::Reset();
    // The sampler settings are not reset here, only the usage mode and the colour space.
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

bool Texture::ExtractImage(ImageReference&, int) const
{
    // The answer for a texture without pixels to read. Callers have to handle false.
    return false;
}

int Texture::GetActiveSRGB() const
{
    // The stored colour space counts only while rendering in linear space. Otherwise it is 0
    // whatever the texture says.
    return GetActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), GetActiveSRGB());
    // The device's sampler settings carry no mip bias, so it has to be handed to the bound slots
    // separately.
    PropagateMipBias();
}

namespace
{
template <class T>
bool StoreChanged(T& field, T value)
{
    // The result tells the setters whether to call the device, so setting the same value twice
    // costs one call. A NaN bias never equals itself and would be applied every time.
    if (field == value)
        return false;
    field = value;
    return true;
}
}  // namespace

void Texture::SetFilterMode(int mode)
{
    if (StoreChanged(m_TextureSettings.m_FilterMode, mode))
        ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (StoreChanged(m_TextureSettings.m_WrapMode, mode))
        ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (StoreChanged(m_TextureSettings.m_Aniso, level))
        ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (StoreChanged(m_TextureSettings.m_MipBias, bias))
        ApplySettings();
}

void Texture::SetUsageMode(int mode)
{
    if (StoreChanged(m_UsageMode, mode))
        ApplySettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (StoreChanged(m_ColorSpace, colorSpace))
        ApplySettings();
}

void Texture::CorrectVerticalTexelSize(bool renderedFlipped)
{
    // OpenGL renders into textures bottom-up, as it shows the screen.
    if (GetGfxDevice().UsesOpenGLConventions())
        return;
    // Taking the absolute value first makes the result independent of earlier corrections: -0.25
    // becomes 0.25 after a flipped copy and -0.25 again after one that was not.
    const float size = std::abs(m_TexelSizeY);
    m_TexelSizeY = renderedFlipped ? size : -size;
}

void Texture::ClearMaterialBindings()
{
    for (Shadron::TexEnv* slot : m_MaterialBindings)
    {
        // Pointer and ID are cleared together, so that a slot does not go on using the ID of a
        // texture it no longer refers to.
        slot->texture = nullptr;
        slot->textureLink = 0;
    }
    m_MaterialBindings.clear_dealloc();
}

void Texture::NotifyUVScaleChanged()
{
    for (Shadron::TexEnv* slot : m_MaterialBindings)
        slot->SetUVScale(m_UVScaleX, m_UVScaleY);
}

void Texture::PropagateMipBias()
{
    for (Shadron::TexEnv* slot : m_MaterialBindings)
        slot->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::TextureIdMap::Register(TextureID texture, Texture* owner)
{
    // emplace leaves an existing entry alone, so the first owner of an ID stays until it is
    // unregistered.
    if (s_TextureObjects != nullptr)
        s_TextureObjects->emplace(texture, owner);
}

bool Texture::TextureIdMap::Unregister(TextureID texture)
{
    // False means that the ID was unknown or that there is no map. ReleaseTextureID ignores the
    // result, so a texture that was never registered is no problem there.
    return s_TextureObjects != nullptr && s_TextureObjects->erase(texture) != 0;
}

Texture* Texture::FindByTextureID(TextureID texture)
{
    if (s_TextureObjects == nullptr)
        return nullptr;
    auto found = s_TextureObjects->find(texture);
    return found != s_TextureObjects->end() ? found->second : nullptr;
}

namespace
{
// Takes every texture off the device and uploads it again (procedural
// textures regenerate through their materials).
void ReloadTextures(bool sorted, bool unload, bool reload, bool forceUnload, bool keepBindings)
{
    for (int id : CollectTextureIDs(sorted))
    {
        // Procedural textures are left out here because ReloadProceduralMaterials handles them.
        // Textures that have vanished since the IDs were gathered are skipped.
        Texture* texture = PPtr<Texture>(id).Deref();
        if (texture == nullptr || texture->GetClassIDVirtual() == ClassID(ProceduralTexture))
            continue;
        if (unload)
        {
            // Unloading comes before the upload, so that a reload with both flags builds the
            // device copy anew. With only one flag set, only that half happens.
            texture->UnloadFromGfxDevice(forceUnload);
            if (!keepBindings)
                texture->ClearMaterialBindings();
        }
        if (reload)
            texture->UploadToGfxDevice();
    }
}

// The procedural materials' textures, through the calls their library fills in.
void ReloadProceduralMaterials(bool unload, bool reload)
{
    // The entry is null until a library fills it in, and then there is nothing to reload.
    if (auto reloadAll = g_ProceduralMaterialCalls->reloadProceduralMaterials)
        reloadAll(unload, reload);
}
}  // namespace

void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == s_MasterTextureLimit)
        return;
    s_MasterTextureLimit = limit;
    // Without a reload only the number changes, and textures already on the device keep their
    // levels until they are next uploaded. Bindings are kept during the reload so that materials
    // still refer to the same textures.
    if (reload)
    {
        ReloadTextures(false, true, true, false, true);
        ReloadProceduralMaterials(true, true);
    }
    // Runs whether or not the textures were reloaded.
    Sprite::InvalidateAllUVs();
}

int Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void Texture::ReloadAll(bool unload, bool reload, bool forceUnload, bool keepBindings)
{
    // Sorted by ID, so textures are handled in the same order each time, unlike in
    // SetMasterTextureLimit, which does not ask for an order.
    ReloadTextures(true, unload, reload, forceUnload, keepBindings);
    ReloadProceduralMaterials(unload, reload);
    Sprite::InvalidateAllUVs();
}

void Texture::SetAnisotropicMode(int mode)
{
    // Limits set by hand through SetAnisoLimits therefore survive a call that repeats the current
    // mode.
    if (mode == s_AnisotropicMode)
        return;
    s_AnisotropicMode = mode;
    if (mode == 0)
        SetAnisoLimits(1, 1);
    else if (mode == 2)
        SetAnisoLimits(kForcedMinimumAniso, kMaximumAniso);
    else
        SetAnisoLimits(1, kMaximumAniso);
    // The limits take effect only when a texture works out its anisotropy again, so every loaded
    // texture has to be reapplied.
    for (int id : CollectTextureIDs(false))
        if (Texture* texture = PPtr<Texture>(id).Deref())
            texture->ApplySettings();
}

int Texture::GetAnisotropicMode()
{
    return s_AnisotropicMode;
}

void Texture::SetAnisoLimits(int minimum, int maximum)
{
    // Stored before the checks: a value out of range is reported but still used. Textures are not
    // reapplied here; that is up to the caller.
    s_UserMinAniso = minimum;
    s_UserMaxAniso = maximum;
    if (minimum < 1)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void Texture::GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = s_UserMinAniso;
    maximum = s_UserMaxAniso;
}

namespace
{
// Moves past one level and halves the size (at least 1).
void StepLevel(const uint8_t*& data, int& width, int& height, int format)
{
    // The offset is the size of the current level, so it must be added before the sides are
    // halved. For 64 x 32 in RGBA32 that is 64 * 32 * 4 = 8192 bytes, and the next level is 32 x
    // 16.
    data += CalculateImageSize(width, height, format);
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
}
}  // namespace

void UploadTextureMipLevels(TextureID texture, const uint8_t* data, int dataSize, int width,
                            int height, int mipCount, int format, uint32_t uploadFlags,
                            int usageMode, int sRGB, int skip)
{
    // The device interface takes no usage mode: the shaders decode it.
    (void)usageMode;
    // At least one level has to remain, so the skip stops at the last one. A negative skip or a
    // level count of 0 gives 0.
    skip = std::max(std::min(skip, mipCount - 1), 0);
    // Backs off until both sides are at least 8. For 64 x 16 and a skip of 3, 16 >> 3 = 2 is too
    // small and so is 4, so it ends at 1 and the upload starts at 32 x 8. A texture smaller than 8
    // skips nothing.
    while (skip >= 1 && ((width >> skip) < 8 || (height >> skip) < 8))
        --skip;
    const uint8_t* level = data;
    for (int i = 0; i < skip; ++i)
        StepLevel(level, width, height, format);

    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // The device's maximum is a hard limit, so this loop may go below 8 and past the requested
    // skip. It starts from the sides as already reduced above and stops at the last level.
    while (skip < mipCount - 1 && (width > maxSize || height > maxSize))
    {
        StepLevel(level, width, height, format);
        ++skip;
    }
    GfxDevice& device = GetGfxDevice();
    // Even the last level is too large, for example a single level of 8192 on a device that takes
    // 4096. One pixel goes out instead, so that the texture ID still has an image.
    if (width > maxSize || height > maxSize)
    {
        static const uint8_t kPlaceholderPixel[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(texture, kTexDim2D, kPlaceholderPixel, 4, 1, 1, kTexFormatARGB32, 1,
                               uploadFlags, sRGB);
        return;
    }
    // The skipped bytes and levels are taken off both counts. With 7 levels and 3 skipped, 4 are
    // announced and the data runs from the fourth level to the end of the chain.
    device.UploadTexture2D(texture, kTexDim2D, level, dataSize - int(level - data), width, height,
                           format, mipCount - skip, uploadFlags, sRGB);
}

namespace
{
int CeilLog2(int size)
{
    // The smallest n with 2^n >= size: 64 gives 6, 65 and 100 give 7. Sizes of 1 or less return
    // early, because 0 - 1 would wrap around to a huge unsigned number.
    return size <= 1 ? 0 : int(std::bit_width(uint32_t(size) - 1));
}
}  // namespace

int MipLevelForTargetSize(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
{
    const int x = CeilLog2(sourceWidth) - CeilLog2(targetWidth);
    const int y = CeilLog2(sourceHeight) - CeilLog2(targetHeight);
    // The axis that shrinks more decides, so the chosen level may be smaller than the target on
    // the other axis. The result is not limited to the number of levels a texture has.
    return std::max({x, y, 0});
}

bool HasNPOTSupport(bool withMips)
{
    const int support = GetGraphicsCaps().npotTextureSupport;
    return withMips ? support == 2 : support > 0;
}
