/*
 * Copies or filters a texture into a render target by drawing a full-screen quad with a material's
 * passes. A blit first settles and binds the target surfaces, then lends the source to the
 * material as its main texture, loads an orthographic projection and draws one quad per pass. A
 * shared image filter context can make a blit into the chain's destination use the depth surface
 * of the chain's source. A plain blit uses a cached copy material, or grabs pixels into the
 * destination when there is no source.
 */
#include "Runtime/Graphics/Blit.h"

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTargetClear.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
PPtr<Material> s_BlitCopyMaterial;
// Callers change this through the reference that GetImageFilterChainContext returns;
// GetBlitSurfaces reads it whenever a target is chosen.
ImageFilterChainContext s_ChainContext;

// Lies between the -1 and 100 depth limits of the projection that the blits load.
constexpr float kQuadDepth = 0.1f;

// Sets "_MainTex" to the source for the length of a blit, when the material
// has it.
class MainTextureScope
{
public:
    MainTextureScope(Material& material, Texture* source) : m_Material(material)
    {
        m_Name = FastPropertyName::NameToIndex("_MainTex");
        // With a null source or no such property the scope does nothing at either end, so a
        // texture already on the material stays there.
        m_Set = source != nullptr && material.HasProperty(m_Name);
        if (m_Set)
            material.SetTexture(m_Name, source);
    }
    ~MainTextureScope()
    {
        // The property is set to null, not back to its earlier texture, so the material does not
        // go on referring to the source after the blit.
        if (m_Set)
            m_Material.SetTexture(m_Name, nullptr);
    }
    MainTextureScope(const MainTextureScope&) = delete;
    MainTextureScope& operator=(const MainTextureScope&) = delete;

private:
    Material& m_Material;
    int m_Name;
    bool m_Set;
};

// Looks at the target active at the time of the call, so the blits must ask before they bind their
// own. No active texture counts as not multisampled.
bool ActiveIsMultisampled()
{
    RenderTexture* active = RenderTexture::GetActive();
    return active != nullptr && active->GetAntiAliasing() > 1;
}
}  // namespace

ImageFilterChainContext& GetImageFilterChainContext()
{
    return s_ChainContext;
}

bool GetBlitSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    const ImageFilterChainContext& chain = s_ChainContext;
    // The source's depth is borrowed only if both textures have the same size, since colour and
    // depth are bound together. A 1280 by 720 destination with a source of that size shares it; a
    // 640 by 360 destination uses its own depth.
    if (chain.insideFilterCall && texture != nullptr && texture == chain.destination &&
        chain.source != nullptr && texture->GetWidth() == chain.source->GetWidth() &&
        texture->GetHeight() == chain.source->GetHeight())
    {
        // Both textures must be created before their handles are read. On failure the output
        // handles are left unwritten.
        if (!chain.source->Create() || !texture->Create())
            return false;
        color = texture->GetColorSurfaceHandle();
        depth = chain.source->GetDepthSurfaceHandle();
        return true;
    }
    // A null texture stands for the back buffer.
    if (texture == nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return true;
    }
    if (!texture->Create())
        return false;
    color = texture->GetColorSurfaceHandle();
    depth = texture->GetDepthSurfaceHandle();
    return true;
}

void SetBlitTarget(RenderTexture* texture, uint32_t flags, int face)
{
    RenderSurfaceHandle color = nullptr, depth = nullptr;
    // On failure the handles keep their null start values, and the texture is passed as null to
    // match them.
    if (!GetBlitSurfaces(texture, color, depth))
        texture = nullptr;
    RenderTexture::SetActiveSurfaces(1, &color, depth, texture, 0, face, flags);
}

Material* GetBlitCopyMaterial()
{
    // This is null before the first use and after ForgetBlitCopyMaterial, and a new material is
    // then made. If the shader is not found nothing is cached, so a later call tries again.
    if (Material* material = s_BlitCopyMaterial)
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    TAVIX_FAIL_IF(shader == nullptr, "Unable to use Blit. Shader is not yet initialized!", nullptr);
    Material* material = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
    s_BlitCopyMaterial = material;
    return material;
}

void ForgetBlitCopyMaterial()
{
    // Drops only the reference; the material itself is not destroyed here.
    s_BlitCopyMaterial = PPtr<Material>();
}

void Blit(Texture* source, RenderTexture* destination)
{
    // Pixels are grabbed only for a null source with a real destination. Both being null still
    // draws the quad, into the back buffer.
    if (source != nullptr || destination == nullptr)
    {
        if (Material* material = GetBlitCopyMaterial())
            BlitWithMaterial(source, destination, *material, -1, true, -1);
        return;
    }
    Rectf rect(0.0f, 0.0f, float(destination->GetGPUWidth()), float(destination->GetGPUHeight()));
    // A camera that is currently rendering replaces the full destination size with its own
    // rectangle.
    if (Camera* camera = GetRenderRegistry().GetCurrentCamera())
        rect = camera->GetRenderRectangle();
    const RectInt pixels = RoundRectToPixels(rect);
    destination->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
}

void BlitWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass,
                      bool setTarget, int face)
{
    // Taken before SetBlitTarget changes the active texture. A multisampled target forces the bind
    // even when setTarget is false, because the resolve flag is passed with it.
    const bool multisampled = ActiveIsMultisampled();
    if (multisampled || setTarget)
        SetBlitTarget(destination,
                      multisampled ? uint32_t(RenderTexture::kFlagDepthOnlyResolve) : 0u, face);

    float su = 1.0f, sv = 1.0f;
    bool flip = false;
    MainTextureScope mainTexture(material, source);
    if (source != nullptr)
    {
        flip = source->GetTexelSizeY() < 0.0f;
        if (source->GetUsageMode() == Texture2D::kUsageModePadded)
        {
            // A padded texture fills only part of its storage, so the coordinates stop at the
            // data's edge: 640 by 480 data in 1024 by 512 storage gives 0.625 and 0.9375.
            su = float(source->GetDataWidth()) / float(source->GetGPUWidth());
            sv = float(source->GetDataHeight()) / float(source->GetGPUHeight());
        }
    }

    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved(device);
    LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
    const int count = material.GetPassCount();
    // The target is already bound here and stays bound on this return, while the main texture
    // scope still clears its property.
    TAVIX_FAIL_IF(
        pass < -1 || pass >= count,
        FormatString("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass,
                     material.GetName(), count)
            .c_str());
    // The range excludes last: with three passes, -1 runs 0 to 2 and 2 runs only pass 2.
    const int first = pass == -1 ? 0 : pass;
    const int last = pass == -1 ? count : pass + 1;
    for (int i = first; i < last; ++i)
    {
        const ChannelAssigns* channels = material.SetPass(i, GetShaderGlobalState());
        DrawBlitQuad(device, channels, flip, su, sv);
    }
}

// Each tap gets its own texture coordinate set, shifted by its offset in source texels. The
// offsets array must hold tapCount entries.
void BlitMultiTap(Texture* source, RenderTexture* destination, Material& material, int tapCount,
                  const Vector2f* offsets, int face)
{
    SetBlitTarget(destination,
                  ActiveIsMultisampled() ? uint32_t(RenderTexture::kFlagDepthOnlyResolve) : 0u,
                  face);
    // Without a source these stay 0, so all taps fall on the plain corner coordinates.
    float su = 0.0f, sv = 0.0f;
    bool flip = false;
    MainTextureScope mainTexture(material, source);
    if (source != nullptr)
    {
        flip = source->GetTexelSizeY() < 0.0f;
        su = 1.0f / float(source->GetGPUWidth());
        sv = 1.0f / float(source->GetGPUHeight());
    }

    GfxDevice& device = GetGfxDevice();
    SavedDeviceMatrices saved(device);
    LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
    const int blurOffsets = FastPropertyName::NameToIndex("_BlurOffsets");
    // A flipped source swaps the two v values and also reverses the y offsets, keeping the taps on
    // the same side of the image. With height 128 and a y offset of 2, the lower corner's v
    // becomes 1 - 2/128 = 0.984375.
    const float f0 = flip ? 1.0f : 0.0f, f1 = 1.0f - f0;
    const float sign = flip ? -1.0f : 1.0f;
    const float corners[4][2] = {{0.0f, f0}, {0.0f, f1}, {1.0f, f1}, {1.0f, f0}};
    const float positions[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < material.GetPassCount(); ++i)
    {
        // Set before SetPass so that the pass sees it. The test keeps offsets from being read when
        // there are no taps.
        if (tapCount > 0)
            material.SetColor(blurOffsets, ColorRGBA(offsets[0].x, offsets[0].y, 0.0f, f0));
        const ChannelAssigns* channels = material.SetPass(i, GetShaderGlobalState());
        device.ImmediateBegin(kPrimitiveQuads, channels);
        for (int corner = 0; corner < 4; ++corner)
        {
            // All coordinates of a corner come before its ImmediateVertex call, which completes
            // the vertex with them.
            const float u = corners[corner][0], v = corners[corner][1];
            for (int tap = 0; tap < tapCount; ++tap)
                device.ImmediateTexCoord(tap, offsets[tap].x * su + u,
                                         sign * offsets[tap].y * sv + v, 0.0f);
            device.ImmediateVertex(positions[corner][0], positions[corner][1], kQuadDepth);
        }
        device.ImmediateEnd();
    }
}
