#pragma once
// RenderTexture (class 84): a texture the device renders into. Its settings
// are chosen while it is not created; Create checks them against the device's
// capabilities and makes up to three device surfaces (colour, a resolve
// surface for multisampled colour, depth). The class also makes render
// textures or the back buffer the current render target, resolves, discards
// and grabs contents, and keeps every render texture in one list, oldest
// first, so that all can be released when the device resets.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"

class GfxDevice;
namespace Shadron
{
class TexEnv;
}

enum RenderTextureFormat : int
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatDefault = 7,
    kRTFormatARGB2101010 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatLast = 21,
};

enum DepthBufferFormat : int
{
    kDepthBufferNone = 0,
    kDepthBuffer16 = 1,
    kDepthBuffer24 = 2,
};

// Formats 1 and 3: the depth buffer is the texture.
bool IsDepthRenderTextureFormat(int format);
// Bytes per pixel of a colour format (0..21) and of a depth format (0..2).
int RenderTextureFormatBytes(int format);
int DepthBufferFormatBytes(int depthFormat);
// Depth buffer bits as scripts give them: 0 or less none, up to 16 16-bit,
// more 24-bit.
int DepthFormatFromBits(int bits);

// Bytes of one sample of a render texture, computed in 64 bits.
int64_t EstimateRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat,
                                        int depthFormat, int dimension, bool mipmapped);

// A zeroed setup holding up to 8 colour surfaces, the depth surface and the
// given mip level, face and actions.
RenderTargetSetup BuildRenderTargetSetup(int colorCount, const RenderSurfaceHandle* colors,
                                         RenderSurfaceHandle depth, int mipLevel, int face,
                                         const uint8_t* colorLoadActions,
                                         const uint8_t* colorStoreActions, uint8_t depthLoadAction,
                                         uint8_t depthStoreAction);

class RenderTexture : public Texture
{
    TAVIX_DECLARE_OBJECT_CLASS(RenderTexture, Texture)
    TAVIX_DECLARE_TRANSFER()
public:
    // Flags of SetActive.
    enum ActiveFlags : uint32_t
    {
        kFlagNoViewport = 1,        // keep the viewport
        kFlagDepthOnlyResolve = 2,  // becomes setup bit 3
        kFlagDontLoadColor = 4,     // colour load action 2, setup bit 0
        kFlagDontLoadDepth = 8,     // depth load action 2, setup bit 1
    };

    explicit RenderTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    // Makes the device surfaces; true when created or already created.
    bool Create();
    // Null for null or without render-texture support; otherwise created
    // first, and null when that failed.
    static RenderTexture* GetCreatedOrNull(RenderTexture* texture);
    bool IsCreated() const { return m_ColorHandle != nullptr || m_DepthHandle != nullptr; }
    // Frees the surfaces; the active render texture is reported and cleared.
    void Release();
    // The back buffer becomes active, then every render texture is released,
    // oldest first.
    static void ReleaseAll();

    // Setters: each refuses, with an error, once the texture is created.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int depthFormat);
    void SetColorFormat(int format);
    void SetDimension(int dimension);
    void SetAntiAliasing(int samples);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGBReadWrite(bool sRGB);
    void SetVolumeDepth(int depth) { m_VolumeDepth = depth; }
    // Marks a texture made by a script or a pool that may discard contents.
    void SetSurfaceHint(bool hint) { m_SurfaceHint = hint; }
    void SetPooledDepth(bool pooled) { m_PooledDepth = pooled; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool HasDepthTexture() const { return m_HasDepthTexture; }
    int64_t GetRegisteredMemory() const { return m_RegisteredMemory; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolveSurfaceHandle() const { return m_ResolveHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    // The current render target: the texture (created when needed) with its
    // mip level, or the back buffer for null or a texture that cannot be made.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int face = -1,
                          uint32_t flags = 0);
    static bool SetActiveSurfaces(int count, const RenderSurfaceHandle* colors,
                                  RenderSurfaceHandle depth, RenderTexture* texture, int mipLevel,
                                  int face, uint32_t flags);
    // Null for the back buffer.
    static RenderTexture* GetActive();
    // Resolves the previous target when needed, sets the targets, the
    // viewport and the projection flip. False for 3D textures.
    static bool ApplyRenderTargets(RenderTexture* texture, const RenderTargetSetup& setup,
                                   uint32_t flags);

    void DiscardContents();
    void DiscardContentsParts(bool color, bool depth);
    // Without a texture, the back buffer's surfaces.
    static void DiscardSurfaces(RenderTexture* texture, bool color, bool depth);
    void MarkRestoreExpected();
    // Copies a rectangle of the current render target into the texture.
    void GrabPixels(int x, int y, int width, int height);
    // The texture as the named property of the global sheet.
    Shadron::TexEnv& SetGlobalShaderProperty(int name);
    void UpdateTexelSizes();

    // Texture overrides.
    int GetDimension() const override { return m_Dimension; }
    bool ExtractImage(ImageReference&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode mode) override;
    int GetRuntimeMemorySize() const override;
    // The memory estimate times the samples.
    int64_t GetRuntimeMemorySize64() const;

protected:
    ~RenderTexture() override;

private:
    void DestroySurfaces();
    // Reports the setter's message when created.
    bool RefuseWhenCreated(const char* message) const;
    void LinkLast();
    void Unlink();

    int32_t m_Width = 256;
    int32_t m_Height = 256;
    int32_t m_AntiAliasing = 1;
    int32_t m_VolumeDepth = 1;
    int32_t m_ColorFormat = kRTFormatARGB32;
    int32_t m_DepthFormat = kDepthBuffer24;
    int32_t m_Dimension = kTexDim2D;
    bool m_MipMap = false;
    bool m_GenerateMips = true;
    bool m_SRGB = false;
    bool m_SurfaceHint = false;
    bool m_PooledDepth = false;
    bool m_HasDepthTexture = false;
    TextureID m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle = nullptr;
    RenderSurfaceHandle m_ResolveHandle = nullptr;
    RenderSurfaceHandle m_DepthHandle = nullptr;
    int64_t m_RegisteredMemory = 0;
    // The global list; unlinked while both are null and the texture is not
    // the only member.
    RenderTexture* m_Previous = nullptr;
    RenderTexture* m_Next = nullptr;
    bool m_Linked = false;
};

// A span starting below 0 starts at 0 and loses what lay below.
void ClipNegativeOrigin(int& position, int& size);
// A rectangle of the back buffer in the device's window orientation: flipped
// within the current target's height on the Metal device, within the screen's
// elsewhere (the window's before a screen manager exists).
RectInt FlipScreenRectIfNeeded(GfxDevice& device, const RectInt& rect);

// A render target as scripts hold it: the render texture's instance ID (0
// for none) and one of its surfaces.
struct RenderBuffer
{
    int32_t textureInstanceID = 0;
    RenderSurfaceHandle surface = nullptr;
};

namespace Graphics
{
// Takes the pending load and store actions of both surfaces; a colour buffer
// without a render texture, or of the back buffer, activates the back buffer.
void SetRenderTargetSimple(const RenderBuffer& color, const RenderBuffer& depth, int mipLevel,
                           int face);
}  // namespace Graphics
