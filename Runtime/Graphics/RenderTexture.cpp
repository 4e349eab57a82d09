/*
 * Manages textures that can be rendered into: their settings, device surfaces, binding as target
 * and stored form. A texture holds only settings until Create makes its colour, depth and, for
 * some multisampled cases, resolve surface; the setters refuse changes from then until Release.
 * Binding runs from SetActive, which creates on demand, through SetActiveSurfaces to
 * ApplyRenderTargets, which resolves the previous target, sets the new one and chooses the
 * viewport. Loaded textures sit in one global list, which ReleaseAll walks.
 */
#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/PowerOfTwo.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCalls.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

TAVIX_IMPLEMENT_CLASS(RenderTexture);

namespace
{
// Bytes per pixel, indexed by colour format. A new format needs its entry here, because a missing
// one would count as 0 bytes.
constexpr int kColorFormatBytes[kRTFormatLast + 1] = {4,  4, 8, 4, 2, 2, 2,  4, 4, 8, 8,
                                                      16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
constexpr int kDepthFormatBytes[3] = {0, 2, 4};

// Every render texture, oldest first; the sentinel is never a texture.
struct RenderTextureList
{
    RenderTexture* first = nullptr;
    RenderTexture* last = nullptr;
};
RenderTextureList s_RenderTextures;

// The camera knows its target texture only as an object; this gives it the
// texture's size.
bool CameraTargetTextureSize(Object& texture, int& width, int& height)
{
    // Checked before the cast, since the camera may hold another kind of object; width and height
    // are left untouched then.
    if (!IsDerivedFromClassID(texture.GetClassID(), ClassID(RenderTexture)))
        return false;
    const RenderTexture& renderTexture = static_cast<const RenderTexture&>(texture);
    width = renderTexture.GetWidth();
    height = renderTexture.GetHeight();
    return true;
}

Object* ActiveRenderTexture()
{
    return RenderTexture::GetActive();
}

// Cameras render in stereo while the screen is in stereo mode.
bool IsScreenStereo()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsStereoscopic();
}

// Hands the camera code these functions at startup and replaces them with an empty set at cleanup,
// so the camera code needs no direct knowledge of RenderTexture.
InitCleanupRegistration s_CameraGraphicsCalls(
    [](void*)
    {
        g_CameraGraphicsCalls.Install(
            "TavixGraphics", {&CameraTargetTextureSize, &ActiveRenderTexture, &IsScreenStereo});
    },
    [](void*) { g_CameraGraphicsCalls.Install("TavixGraphics", {}); });

// Formats that lose filtering where half floats cannot be filtered.
bool NeedsFilterCapability(int format)
{
    return format == 1 || format == 2 || format == 3 || format == 13 || format == 15;
}

// The surface's pending load and store actions, reset on the surface; a
// load action 2 (contents not needed) when asked.
void TakePendingActions(RenderSurfaceHandle surface, uint8_t& load, uint8_t& store,
                        bool dontLoad = false)
{
    // For a null surface the outputs keep their values, so the caller has to initialise them.
    if (surface == nullptr)
        return;
    load = dontLoad ? 2 : surface->loadAction;
    store = surface->storeAction;
    // The actions are used up even when dontLoad replaces the load action; otherwise they would
    // apply again at the next binding.
    surface->loadAction = surface->storeAction = 0;
}

bool MipmapsSupported(int dimension)
{
    // Both the general capability and the one for the dimension have to allow mipmaps: a device
    // may support them for 2D textures yet not for cubes.
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.supportsRenderTextureMipmaps &&
           !(dimension == kTexDimCube && caps.noMipsOnCubeRenderTextures) &&
           !(dimension == kTexDim3D && caps.noMipsOn3DRenderTextures);
}
}  // namespace

bool IsDepthRenderTextureFormat(int format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

int RenderTextureFormatBytes(int format)
{
    // Formats outside the table give 0 bytes, so the size estimate can take unchecked values.
    return format >= 0 && format <= kRTFormatLast ? kColorFormatBytes[format] : 0;
}

int DepthBufferFormatBytes(int depthFormat)
{
    return depthFormat >= 0 && depthFormat <= kDepthBuffer24 ? kDepthFormatBytes[depthFormat] : 0;
}

int DepthFormatFromBits(int bits)
{
    // Rounds a requested bit count up to a format: 1 to 16 give 16 bits, anything above gives 24,
    // and 0 or less gives no depth buffer.
    if (bits <= 0)
        return kDepthBufferNone;
    return bits <= 16 ? kDepthBuffer16 : kDepthBuffer24;
}

int64_t EstimateRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat,
                                        int depthFormat, int dimension, bool mipmapped)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int64_t bytes = RenderTextureFormatBytes(colorFormat);
    // Where the device has real depth textures, the picture lives in the depth surface. The colour
    // surface is then a placeholder and costs nothing.
    if ((colorFormat == kRTFormatDepth && caps.supportsDepthRenderTextures) ||
        (colorFormat == kRTFormatShadowMap && caps.supportsShadowMapRenderTextures))
        bytes = 0;
    // Stored sizes may be anything: the products saturate instead of wrapping.
    using Wide = __int128;
    // Two 32-bit sizes, a volume depth and the bytes per pixel together stay far below 127 bits,
    // so the wide products cannot overflow.
    const Wide pixels = Wide(width) * Wide(height);
    Wide color = Wide(bytes) * pixels;
    if (dimension == kTexDim3D)
        color *= volumeDepth;
    else if (dimension == kTexDimCube)
        color *= 6;
    // A full mip chain adds 1/4 + 1/16 and so on, about a third: 3000 bytes become 4000.
    if (caps.supportsRenderTextureMipmaps && mipmapped)
        color += color / 3;
    // Depth is counted once, without faces, slices or mipmaps. A 1024 x 1024 texture with 4 bytes
    // of colour and 4 of depth gives 8388608 bytes.
    const Wide total = color + pixels * DepthBufferFormatBytes(depthFormat);
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
    return total > Wide(kMost) ? kMost : total < 0 ? 0 : int64_t(total);
}

// Packs the given values without reading or resetting the surfaces' pending actions, so the caller
// takes those first. The three arrays need at least as many entries as the clamped count.
RenderTargetSetup BuildRenderTargetSetup(int colorCount, const RenderSurfaceHandle* colors,
                                         RenderSurfaceHandle depth, int mipLevel, int face,
                                         const uint8_t* colorLoadActions,
                                         const uint8_t* colorStoreActions, uint8_t depthLoadAction,
                                         uint8_t depthStoreAction)
{
    RenderTargetSetup setup;
    const int count = std::clamp(colorCount, 0, int(kMaxSupportedRenderTargets));
    for (int i = 0; i < count; ++i)
    {
        setup.color[i] = colors[i];
        setup.colorLoadAction[i] = colorLoadActions[i];
        setup.colorStoreAction[i] = colorStoreActions[i];
    }
    setup.depth = depth;
    setup.colorCount = count;
    setup.mipLevel = mipLevel;
    setup.cubemapFace = face;
    setup.depthLoadAction = depthLoadAction;
    setup.depthStoreAction = depthStoreAction;
    return setup;
}

void ClipNegativeOrigin(int& position, int& size)
{
    if (position < 0)
    {
        // Cuts off the part before zero and keeps the far edge in place: position -10 with size
        // 100 becomes 0 with size 90.
        size += position;
        position = 0;
    }
}

// Turns a rectangle measured from one horizontal edge of the screen into one measured from the
// opposite edge. It applies only while no render texture is active, and then on Metal or while the
// device inverts the projection.
RectInt FlipScreenRectIfNeeded(GfxDevice& device, const RectInt& rect)
{
    const bool bottomLeftOrigin = device.GetRenderer() != kGfxRendererMetal;
    if (device.GetActiveRenderTexture() != nullptr ||
        (bottomLeftOrigin && !device.GetInvertProjectionMatrix()))
        return rect;
    int height;
    if (!bottomLeftOrigin)
        height = device.GetCurrentTargetHeight();
    else if (const ScreenManager* screen = GetScreenManagerPtr())
        height = screen->GetHeight();
    else
        height = int(GetRenderRegistry().GetWindowRect().height);
    const int top = height - rect.y;
    RectInt flipped = rect;
    // With height 1080, y 100 and height 200, top is 980 and the new y is 780. A rectangle that
    // sticks out is cut: y 1000 and height 200 give top 80, y 0 and height 80.
    flipped.y = std::max(std::min(top - rect.height, top), 0);
    flipped.height = std::max(top - flipped.y, 0);
    return flipped;
}

// RenderTexture

RenderTexture::RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode), m_SecondaryTexID(GetRealGfxDevice().CreateTextureID())
{
    m_TextureSettings.m_WrapMode = 1;
}

RenderTexture::~RenderTexture()
{
    // Does nothing after CleanupBeforeDestroy, which has unlinked already. It covers a texture
    // destroyed without that call, which would leave a dangling pointer in the list.
    Unlink();
    // The device may be gone by the time the last textures are destroyed, so it is checked first.
    if (m_SecondaryTexID != 0 && IsGfxDevice())
        GetRealGfxDevice().FreeTextureID(m_SecondaryTexID);
}

void RenderTexture::LinkLast()
{
    // OnAfterLoad can run more than once, so a linked texture is taken out first and moves to the
    // end instead of being linked twice.
    Unlink();
    m_Previous = s_RenderTextures.last;
    m_Next = nullptr;
    if (m_Previous != nullptr)
        m_Previous->m_Next = this;
    else
        s_RenderTextures.first = this;
    s_RenderTextures.last = this;
    m_Linked = true;
}

void RenderTexture::Unlink()
{
    // m_Linked is needed because a lone texture has two null neighbours, just like one outside the
    // list.
    if (!m_Linked)
        return;
    (m_Previous != nullptr ? m_Previous->m_Next : s_RenderTextures.first) = m_Next;
    (m_Next != nullptr ? m_Next->m_Previous : s_RenderTextures.last) = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
}

int RenderTexture::CountMipmaps() const
{
    // The count follows the m_MipMap setting and the size, whether or not surfaces exist.
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

int64_t RenderTexture::GetRuntimeMemorySize64() const
{
    const int64_t bytes = EstimateRenderTextureMemorySize(
        m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat, m_Dimension, m_MipMap);
    const int64_t samples = std::max(m_AntiAliasing, 1);
    // Compares with the limit divided by the samples, so the multiplication below cannot overflow;
    // too large a result becomes the maximum.
    return bytes > std::numeric_limits<int64_t>::max() / samples
               ? std::numeric_limits<int64_t>::max()
               : bytes * samples;
}

int RenderTexture::GetRuntimeMemorySize() const
{
    // Saturates for callers that use int: 3 GiB is reported as 2147483647.
    return int(std::min<int64_t>(GetRuntimeMemorySize64(), std::numeric_limits<int>::max()));
}

// Makes the surfaces from the current settings and returns whether they exist. Calling it on a
// created texture changes nothing and gives true. The checks run before any surface is made, and a
// failed surface creation gives back whatever was made, so a failure leaves no surfaces behind.
bool RenderTexture::Create()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsRenderToTexture)
        return false;
    if (IsCreated())
        return true;
    // Clears surfaces left over from a partly filled state, so the handles assigned below do not
    // overwrite live ones.
    DestroySurfaces();
    const int id = GetInstanceID();

    TAVIX_FAIL_IF_OBJECT(m_Width < 1 || m_Height < 1,
                         "RenderTexture.Create failed: width & height must be larger than 0", id,
                         false);
    TAVIX_FAIL_IF_OBJECT(
        m_Dimension == kTexDimCube &&
            (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || m_Width != m_Height),
        "RenderTexture.Create failed: cube maps must be power of two and width "
        "must match height",
        id, false);
    GfxDevice& device = GetGfxDevice();
    // Halves a power-of-two size until the device accepts it, and the smaller size stays in the
    // fields: 8192 x 4096 may become 4096 x 2048. Other sizes fail at once, since halving them
    // would not keep the exact proportions.
    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height))
    {
        // Halving stops at 4 x 4: a device that refuses even that fails here.
        TAVIX_FAIL_IF_OBJECT(
            !IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height) || (m_Width <= 4 && m_Height <= 4),
            "RenderTexture.Create failed: requested size is too large.", id, false);
        TAVIX_FAIL_IF_OBJECT(caps.maxRenderTargetSize <= 3,
                             "RenderTexture.Create failed: maxRenderTextureSize is too small", id,
                             false);
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    TAVIX_FAIL_IF_OBJECT(!caps.supportsRenderTextureFormat[m_ColorFormat],
                         "RenderTexture.Create failed: format unsupported.", id, false);
    TAVIX_FAIL_IF_OBJECT(
        (!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && caps.npotRenderTextureSupport == 0,
        "RenderTexture.Create failed: non-power-of-two sizes not supported.", id, false);
    TAVIX_FAIL_IF_OBJECT(m_Dimension == kTexDimCube && (!caps.supportsRenderToCubemap ||
                                                        IsDepthRenderTextureFormat(m_ColorFormat)),
                         "RenderTexture.Create failed: cubemap not supported.", id, false);
    TAVIX_FAIL_IF_OBJECT(m_Dimension == kTexDim3D &&
                             (!caps.supports3DTextures || !caps.supportsRenderTo3DTexture),
                         "RenderTexture.Create failed: volume texture not supported.", id, false);

    // True when the depth surface itself is what shaders sample. Without the capability, a depth
    // format is rendered as a colour surface instead.
    const bool depthTexture =
        (m_ColorFormat == kRTFormatDepth && caps.supportsDepthRenderTextures) ||
        (m_ColorFormat == kRTFormatShadowMap && caps.supportsShadowMapRenderTextures);
    // Such a texture would have no storage at all without a depth buffer, so it gets the smallest
    // one, and the field is changed with it.
    if (depthTexture && m_DepthFormat == kDepthBufferNone)
    {
        WarningStringObject(
            FormatString("RenderTexture.Create: %s RenderTexture requested without a depth "
                         "buffer. Changing to a 16 bit depth buffer.",
                         m_ColorFormat == kRTFormatDepth ? "Depth" : "ShadowMap")
                .c_str(),
            id);
        m_DepthFormat = kDepthBuffer16;
    }
    // If the device or the size does not allow mipmaps, the texture is made without them; m_MipMap
    // itself keeps its value.
    bool mipmapped = m_MipMap && MipmapsSupported(m_Dimension) && IsPowerOfTwo(m_Width) &&
                     IsPowerOfTwo(m_Height);
    // The default formats are resolved into a local only, so the field keeps the general request
    // and a later Create can resolve it anew.
    int format = m_ColorFormat;
    if (format == kRTFormatDefaultHDR)
        format = device.GetDefaultHDRRTFormat();
    else if (format == kRTFormatDefault)
        format = device.GetDefaultRTFormat();

    int samples = std::clamp(m_AntiAliasing, 1, 8);
    if (!caps.supportsMultisampling)
        samples = 1;
    else
    {
        // Bit n of a mask stands for n samples. With a colour mask of 22 (bits 1, 2 and 4), a
        // request for 8 finds bit 8 missing and drops to 4, if the depth mask allows that too.
        const uint32_t colorMask = m_SRGB ? caps.renderTextureSampleCountsSRGB[format]
                                          : caps.renderTextureSampleCounts[format];
        const uint32_t depthMask = caps.depthFormatSampleCounts[m_DepthFormat];
        while (samples >= 2 &&
               ((colorMask & (1u << samples)) == 0 || (depthMask & (1u << samples)) == 0))
            samples /= 2;
    }
    // Cube and volume textures are made with a single sample.
    if (m_Dimension != kTexDim2D)
        samples = 1;
    // Multisampling wins over mipmaps: when both are asked for and more than one sample remains,
    // the mipmaps are dropped.
    mipmapped = mipmapped && samples == 1;

    TextureID colorTexture = 0, depthTexture2 = 0;
    // A device that does not resolve by itself needs two colour surfaces: a multisampled one to
    // draw into and a single-sample one that carries the texture ID.
    const bool resolve = !depthTexture && samples > 1 && !caps.supportsMultisampleAutoResolve;
    m_HasDepthTexture = false;
    // With several samples the depth surface gets no texture ID, so it is not bound to m_TexID.
    if (depthTexture)
        depthTexture2 = samples == 1 ? m_TexID : 0;
    else
    {
        if (!resolve)
            colorTexture = m_TexID;
        // The depth buffer of a plain 2D colour texture can be sampled as well, through the second
        // ID, if it has one sample and the device allows it.
        if (m_Dimension == kTexDim2D && samples == 1 && m_DepthFormat != kDepthBufferNone &&
            caps.supportsSampledRenderTextureDepth && !caps.forbidsRenderTextureDepthTextures)
        {
            depthTexture2 = m_SecondaryTexID;
            m_HasDepthTexture = true;
        }
    }
    uint32_t colorFlags = 0;
    if (mipmapped)
        colorFlags |= kSurfaceMipmapped;
    if (m_GenerateMips)
        colorFlags |= kSurfaceGenerateMips;
    if (m_SRGB)
        colorFlags |= kSurfaceSRGB;
    // The colour surface is still created for a depth texture, because the check below and the
    // binding code expect a colour handle.
    if (depthTexture)
        colorFlags |= kSurfacePlaceholder;
    m_ColorHandle = device.CreateRenderColorSurface(colorTexture, m_Width, m_Height, samples,
                                                    m_VolumeDepth, m_Dimension, format, colorFlags);
    // Takes the texture ID that was withheld from the multisampled surface, so shaders read the
    // resolved picture.
    if (resolve)
        m_ResolveHandle = device.CreateRenderColorSurface(m_TexID, m_Width, m_Height, 1,
                                                          m_VolumeDepth, m_Dimension, format,
                                                          colorFlags | kSurfaceResolveTarget);
    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= kSurfaceShadowMap;
    if (m_PooledDepth)
        depthFlags |= kSurfacePooledDepth;
    // Without a depth format the surface only fills the handle, which has to be non-null for
    // Create to succeed.
    if (m_DepthFormat == kDepthBufferNone && depthTexture2 == 0)
        depthFlags |= kSurfacePlaceholder;
    m_DepthHandle = device.CreateRenderDepthSurface(depthTexture2, m_Width, m_Height, samples,
                                                    m_Dimension, m_DepthFormat, depthFlags);
    // One of the handles may have been made, so the failure path destroys all of them. The
    // registered memory is still 0 here, so the statistics stay right.
    if (m_ColorHandle == nullptr || m_DepthHandle == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        DestroySurfaces();
        return false;
    }

    // The counted amount is remembered, so DestroySurfaces subtracts exactly what was added even
    // if the estimate would differ by then.
    m_RegisteredMemory = GetRuntimeMemorySize64();
    device.GetFrameStats().renderTextureMemory += m_RegisteredMemory;
    // Registered only after success, so a failed Create leaves no entry behind. The second ID also
    // leads back to this texture, but only when it is in use.
    TextureIdMap::Register(m_TexID, this);
    if (m_HasDepthTexture)
        TextureIdMap::Register(m_SecondaryTexID, this);
    if (m_SurfaceHint)
    {
        device.SetRenderSurfaceState(m_ColorHandle, 2, -4);
        device.SetRenderSurfaceState(m_DepthHandle, 2, -4);
    }
    device.SetRenderSurfaceName(m_ColorHandle, GetName());
    device.SetRenderSurfaceName(m_DepthHandle, GetName());
    SetStoredColorSpaceNoApply(m_SRGB ? 1 : 0);
    // Comes after m_HasDepthTexture is decided, since that flag says whether the second ID gets
    // the sampler settings too.
    ApplySettings();
    // The size may have been halved above, so the texel size is computed again.
    UpdateTexelSizes();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    // Without a device the handles are left as they are, because nothing could destroy them.
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.GetFrameStats().renderTextureMemory -= m_RegisteredMemory;
    // Set to 0 so that a repeated call, such as the one at the start of Create, subtracts nothing.
    m_RegisteredMemory = 0;
    // Handles are cleared one by one, so the call works on a partly created texture and can be
    // repeated.
    for (RenderSurfaceHandle* surface : {&m_ColorHandle, &m_ResolveHandle, &m_DepthHandle})
        if (*surface != nullptr)
        {
            device.DestroyRenderSurface(*surface);
            *surface = nullptr;
        }
}

RenderTexture* RenderTexture::GetCreatedOrNull(RenderTexture* texture)
{
    if (texture == nullptr || !GetGraphicsCaps().supportsRenderToTexture)
        return nullptr;
    // The result is read from IsCreated afterwards, so a failed creation gives null and SetActive
    // falls back to the back buffer.
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

void RenderTexture::Release()
{
    // Destroying the surfaces of the active texture would leave the device pointing at them as
    // current, so it is deactivated first and the misuse is reported.
    if (IsGfxDevice() && GetGfxDevice().GetActiveRenderTexture() == this)
    {
        ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!",
                          GetInstanceID());
        GetGfxDevice().SetActiveRenderTexture(nullptr);
    }
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    // Switching to the back buffer first means that no texture is active, so Release reports no
    // error in the loop. Release does not unlink, so m_Next stays valid while walking.
    SetActive(nullptr, 0, -1, 0);
    for (RenderTexture* texture = s_RenderTextures.first; texture != nullptr;
         texture = texture->m_Next)
        texture->Release();
}

// Setters

bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    // Existing surfaces were made from the current settings, so a change would make fields and
    // surfaces disagree. The setters return without storing when this gives true.
    if (!IsCreated())
        return false;
    ErrorStringObject(message, GetInstanceID());
    return true;
}

// Takes any value; Create is what refuses sizes below 1. The texel size follows at once, so
// shaders see it before the surfaces exist.
void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Can't resize already created RenderTexture"))
        return;
    m_Width = width;
    UpdateTexelSizes();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Can't resize already created RenderTexture"))
        return;
    m_Height = height;
    UpdateTexelSizes();
}

void RenderTexture::SetDepthFormat(int depthFormat)
{
    // The cast turns negative values into large ones, so one comparison covers both ends of the
    // range.
    TAVIX_FAIL_IF(uint32_t(depthFormat) > uint32_t(kDepthBuffer24), "Invalid DepthBufferFormat!");
    if (RefuseWhenCreated("Can't change depth format of already created RenderTexture"))
        return;
    m_DepthFormat = depthFormat;
}

void RenderTexture::SetColorFormat(int format)
{
    // The plain default becomes a concrete format here, while the default HDR format is stored as
    // it is and resolved in Create.
    if (format == kRTFormatDefault)
        format = GetGfxDevice().GetDefaultRTFormat();
    TAVIX_FAIL_IF(uint32_t(format) > uint32_t(kRTFormatLast), "Invalid RenderTextureFormat!");
    if (RefuseWhenCreated("Can't change color format of already created RenderTexture"))
        return;
    m_ColorFormat = format;
    if (IsDepthRenderTextureFormat(format))
        m_TextureSettings.m_Aniso = 0;
}

void RenderTexture::SetDimension(int dimension)
{
    // Setting the value it already has returns before the refusal, so that raises no error on a
    // created texture.
    if (dimension == m_Dimension ||
        RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples == m_AntiAliasing)
        return;
    TAVIX_FAIL_IF_OBJECT(samples != 1 && samples != 2 && samples != 4 && samples != 8,
                         "Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
    if (RefuseWhenCreated(
            "Setting anti-aliasing of already created render texture is not supported!"))
        return;
    m_AntiAliasing = samples;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    // The request is reduced to what the present dimension supports, so the dimension has to be
    // set first. An unsupported request counts as false and gives no message.
    mipMap = mipMap && MipmapsSupported(m_Dimension);
    if (mipMap == m_MipMap ||
        RefuseWhenCreated("Setting mipmap mode of already render texture is not supported!"))
        return;
    m_MipMap = mipMap;
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (generate == m_GenerateMips ||
        RefuseWhenCreated("Can't change mipmap generation of already created RenderTexture"))
        return;
    // Reached with false only when generation is on now, so setting it back to true leaves the
    // setting unchanged.
    if (!generate && m_MipMap && m_DepthFormat != kDepthBufferNone)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth "
                            "buffer",
                            GetInstanceID());
        generate = true;
    }
    m_GenerateMips = generate;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (RefuseWhenCreated("Can't change sRGB mode of already created RenderTexture"))
        return;
    // Kept only in linear rendering and not for the device's default HDR format. The test uses the
    // current format, so SetColorFormat has to come before this call.
    m_SRGB = sRGB && GetActiveColorSpace() == kLinearColorSpace &&
             m_ColorFormat != GetGfxDevice().GetDefaultHDRRTFormat();
}

// Settings and texel sizes

void RenderTexture::ApplySettings()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Filter mode and anisotropy are lowered in the stored settings themselves, not just for this
    // call, so they stay lowered afterwards.
    if (NeedsFilterCapability(m_ColorFormat) && !caps.gles.supportsHalfFloatFiltering)
        m_TextureSettings.m_FilterMode = 0;
    if (IsDepthRenderTextureFormat(m_ColorFormat) || m_HasDepthTexture)
        m_TextureSettings.m_Aniso = 0;
    const int sRGB = GetActiveSRGB();
    m_TextureSettings.Apply(m_TexID, m_Dimension, m_MipMap, sRGB);
    if (m_HasDepthTexture)
        m_TextureSettings.Apply(m_SecondaryTexID, m_Dimension, m_MipMap, sRGB);
    PropagateMipBias();
}

void RenderTexture::UpdateTexelSizes()
{
    m_UVScaleX = m_UVScaleY = 1.0f;
    NotifyUVScaleChanged();
    // A zero size would divide by zero, so the old texel size stays. For 256 x 128 the new one is
    // 1/256 by 1/128.
    if (m_Width != 0 && m_Height != 0)
        SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
}

Shadron::TexEnv& RenderTexture::SetGlobalShaderProperty(int name)
{
    // Scale 1 and offset 0: the picture fills the whole texture, so no correction of the
    // coordinates is needed.
    return GetShaderGlobalState().globalProperties.SetTextureWithScaleOffset(name, this, 1.0f, 1.0f,
                                                                             0.0f, 0.0f);
}

// Render targets

RenderTexture* RenderTexture::GetActive()
{
    return static_cast<RenderTexture*>(GetGfxDevice().GetActiveRenderTexture());
}

// Null, or a texture that cannot be created, selects the back buffer.
bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = GetCreatedOrNull(texture);
    RenderSurfaceHandle color, depth;
    int mip = 0;
    if (target != nullptr)
    {
        color = target->m_ColorHandle;
        depth = target->m_DepthHandle;
        // A texture without mipmaps has only level 0, whatever the caller asks for.
        mip = target->HasMipMap() ? mipLevel : 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
    }
    return SetActiveSurfaces(1, &color, depth, target, mip, face, flags);
}

bool RenderTexture::SetActiveSurfaces(int count, const RenderSurfaceHandle* colors,
                                      RenderSurfaceHandle depth, RenderTexture* texture,
                                      int mipLevel, int face, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    const bool supported = GetGraphicsCaps().supportsRenderToTexture;
    // Without render-to-texture support the call still works, but it binds the back buffer as the
    // single target.
    if (!supported)
        count = 1;
    count = std::clamp(count, 0, int(kMaxSupportedRenderTargets));
    RenderTargetSetup setup;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceHandle surface = colors[i];
        if (surface == nullptr || !supported)
            surface = device.GetBackBufferColorSurface();
        setup.color[i] = surface;
        TakePendingActions(surface, setup.colorLoadAction[i], setup.colorStoreAction[i],
                           (flags & kFlagDontLoadColor) != 0);
    }
    // A missing depth surface is replaced by that of the back buffer, so the setup always names
    // one when the device provides it.
    if (depth == nullptr || !supported)
        depth = device.GetBackBufferDepthSurface();
    setup.depth = depth;
    TakePendingActions(depth, setup.depthLoadAction, setup.depthStoreAction,
                       (flags & kFlagDontLoadDepth) != 0);
    setup.colorCount = count;

    const RenderSurfaceHandle first = count > 0 ? setup.color[0] : nullptr;
    // The back buffer counts as a single level, so a mip level asked for there becomes 0.
    const int mipCount = first != nullptr && !first->backBuffer
                             ? CalculateMipMapCount3D(first->width, first->height, 1)
                             : 1;
    // Limits the level to those that exist: with 9 levels a request for 12 becomes 8, and a
    // negative one becomes 0.
    setup.mipLevel = mipLevel < 0 ? 0 : std::min(mipLevel, std::max(mipCount - 1, 0));
    setup.cubemapFace = face;
    setup.flags = ((flags & kFlagDontLoadColor) != 0 ? 1u : 0u) |
                  ((flags & kFlagDontLoadDepth) != 0 ? 2u : 0u) |
                  ((flags & kFlagDepthOnlyResolve) != 0 ? 8u : 0u);
    return ApplyRenderTargets(texture, setup, flags);
}

// Shared last step of binding for SetActiveSurfaces and the script call. A volume texture is
// refused before the device is touched, so the old target stays bound.
bool RenderTexture::ApplyRenderTargets(RenderTexture* texture, const RenderTargetSetup& setup,
                                       uint32_t flags)
{
    if (texture != nullptr && texture->m_Dimension == kTexDim3D)
        return false;
    GfxDevice& device = GetGfxDevice();
    if (device.GetActiveRenderColorSurface(0) != setup.color[0] || (setup.flags & 2u) != 0)
    {
        // Has to happen before the switch below, while the device still names the old texture as
        // active. Without it the resolve surface would miss what was just drawn.
        RenderTexture* previous = GetActive();
        if (previous != nullptr && previous->m_ColorHandle != nullptr &&
            previous->m_ColorHandle->samples >= 2 && previous->m_ResolveHandle != nullptr)
            device.ResolveColorSurface(previous->m_ColorHandle, previous->m_ResolveHandle);
    }
    device.SetRenderTargets(setup);
    // Set before the viewport, because FlipScreenRectIfNeeded asks the device whether a render
    // texture is active.
    device.SetActiveRenderTexture(texture);
    if ((flags & kFlagNoViewport) == 0)
    {
        if (texture != nullptr && setup.color[0] != nullptr)
        {
            // The viewport covers the chosen mip level: width 1024 at level 3 gives 128. A side
            // never falls below 1, as 4 >> 3 alone would give 0.
            const int mip = setup.mipLevel;
            device.SetViewport({0, 0, std::max(setup.color[0]->width >> mip, 1),
                                std::max(setup.color[0]->height >> mip, 1)});
        }
        else if (texture == nullptr)
        {
            // The pixel viewport of the camera rendering now, else the window.
            const RenderRegistry& registry = GetRenderRegistry();
            const Camera* camera = registry.GetCurrentCamera();
            if (camera != nullptr && camera->IsCurrentlyRendering())
                device.SetViewport(FlipScreenRectIfNeeded(device, registry.GetCurrentViewport()));
            else
                SetGLViewport(registry.GetWindowRect());
        }
    }
    // Rendering into a texture inverts the projection on devices without OpenGL conventions;
    // binding the back buffer turns that off again.
    device.SetInvertProjectionMatrix(texture != nullptr && !device.UsesOpenGLConventions());
    return true;
}

// Contents

void RenderTexture::DiscardContents()
{
    if (IsCreated())
        DiscardSurfaces(this, true, true);
}

void RenderTexture::DiscardContentsParts(bool color, bool depth)
{
    if (IsCreated())
        DiscardSurfaces(this, color, depth);
}

// Tells the device that the contents are no longer needed. Null means the back buffer, which has
// no resolve surface, so that handle stays null and is skipped.
void RenderTexture::DiscardSurfaces(RenderTexture* texture, bool color, bool depth)
{
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle colorSurface, resolveSurface = nullptr, depthSurface;
    if (texture != nullptr)
    {
        colorSurface = texture->m_ColorHandle;
        resolveSurface = texture->m_ResolveHandle;
        depthSurface = texture->m_DepthHandle;
    }
    else
    {
        colorSurface = device.GetBackBufferColorSurface();
        depthSurface = device.GetBackBufferDepthSurface();
    }
    if (color)
        for (RenderSurfaceHandle surface : {colorSurface, resolveSurface})
            if (surface != nullptr)
                device.DiscardContents(surface);
    if (depth && depthSurface != nullptr)
        device.DiscardContents(depthSurface);
}

void RenderTexture::MarkRestoreExpected()
{
    GfxDevice& device = GetGfxDevice();
    for (RenderSurfaceHandle surface : {m_ColorHandle, m_DepthHandle, m_ResolveHandle})
        if (surface != nullptr)
            device.MarkSurfaceRestoreExpected(surface);
}

void RenderTexture::GrabPixels(int x, int y, int width, int height)
{
    // Grabbing is allowed on a texture not yet created; it gives up without a copy if creation
    // fails.
    if (!Create())
        return;
    // The resolve surface holds the texture whenever there is one.
    RenderSurfaceHandle source = m_ResolveHandle != nullptr ? m_ResolveHandle : m_ColorHandle;
    if (source == nullptr)
        return;
    // Clipped before the limits below, so the part outside the screen does not count towards the
    // texture's size.
    ClipNegativeOrigin(x, width);
    ClipNegativeOrigin(y, height);
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(source, m_DepthHandle, x, y, width, height);
    device.AddGrab();
}

// Lifecycle

void RenderTexture::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    const int id = GetInstanceID();
    // The format later indexes the size and capability tables, so an invalid one has to be
    // replaced before anything uses it.
    if (uint32_t(m_ColorFormat) > uint32_t(kRTFormatLast))
    {
        ErrorStringObject(FormatString("RenderTexture '%s' has an invalid color format %d; it "
                                       "uses format 0",
                                       GetName(), m_ColorFormat)
                              .c_str(),
                          id);
        m_ColorFormat = kRTFormatARGB32;
    }
    if (uint32_t(m_DepthFormat) > uint32_t(kDepthBuffer24))
    {
        ErrorStringObject(FormatString("RenderTexture '%s' has an invalid depth format %d; it "
                                       "uses a 24-bit depth buffer",
                                       GetName(), m_DepthFormat)
                              .c_str(),
                          id);
        m_DepthFormat = kDepthBuffer24;
    }
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    const bool depth = IsDepthRenderTextureFormat(m_ColorFormat);
    // Depth formats get neither mipmaps nor wrap mode 0; the wrap mode is changed further down.
    if (depth)
        m_MipMap = false;
    // Cube faces are square, and the width decides. It comes after the limits above, so both sides
    // are at least 1.
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    if ((!IsPowerOfTwo(m_Width) || !IsPowerOfTwo(m_Height)) && m_TextureSettings.m_WrapMode == 0)
        m_TextureSettings.m_WrapMode = 1;
    if (depth)
        m_TextureSettings.m_WrapMode = 1;
    LinkLast();
    UpdateTexelSizes();
}

void RenderTexture::CleanupBeforeDestroy()
{
    // Surfaces go first, while the object is still whole: Release may report an error with its
    // instance ID. Unlinking then keeps ReleaseAll from reaching a destroyed texture.
    Release();
    Unlink();
    TextureIdMap::Unregister(m_SecondaryTexID);
    Super::CleanupBeforeDestroy();
}

// Stored form

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // Runs only when reading; other transfers leave the fields as they are.
    if constexpr (TransferFunction::IsReading())
        CheckStoredSettings();
}

TAVIX_IMPLEMENT_TRANSFER(RenderTexture);

// Render target of scripts

namespace Graphics
{
void SetRenderTargetSimple(const RenderBuffer& color, const RenderBuffer& depth, int mipLevel,
                           int face)
{
    uint8_t colorLoad = 0, colorStore = 0, depthLoad = 0, depthStore = 0;
    // The pending actions are taken before the target is known, so they are used up on the
    // fallback path as well.
    TakePendingActions(color.surface, colorLoad, colorStore);
    TakePendingActions(depth.surface, depthLoad, depthStore);
    RenderTexture* texture = PPtr<RenderTexture>(color.textureInstanceID).Deref();
    // Scripts may pass a destroyed texture, an empty buffer or the back buffer; each of these ends
    // in the back buffer with level 0.
    if (texture == nullptr || color.surface == nullptr || color.surface->backBuffer)
    {
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        return;
    }
    RenderSurfaceHandle colors[1] = {color.surface};
    const RenderTargetSetup setup = BuildRenderTargetSetup(
        1, colors, depth.surface, mipLevel, face, &colorLoad, &colorStore, depthLoad, depthStore);
    // Goes past SetActiveSurfaces, so the mip level is passed on as given and a null depth surface
    // stays null. Flags 0 let the viewport follow the new target.
    RenderTexture::ApplyRenderTargets(texture, setup, 0);
}
}  // namespace Graphics
