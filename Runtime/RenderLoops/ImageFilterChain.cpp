// A camera's image filter chains as a render runs them: the camera texture
// it renders into, the stage texture between the two chains, and each run
// from its source through the filters (ping-ponging between at most two
// temporaries) into its destination.

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Behaviour.h"

bool CanUseImageFilters()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.supportsRenderToTexture && caps.npotRenderTextureSupport > 0;
}

namespace
{
bool UsableOrReported()
{
    if (CanUseImageFilters())
        return true;
    // The flag lasts for the whole process, so the message is logged once although Prepare may get
    // here on many renders.
    static bool s_Reported = false;
    if (!s_Reported)
    {
        s_Reported = true;
        ErrorString("can't use image filters (npot-RT are not supported or RT are disabled "
                    "completely)");
    }
    return false;
}

// Accepts null and a missing pool, but leaves the caller's pointer as it was; whoever keeps that
// pointer must clear or replace it.
void GiveBack(RenderTexture* texture)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool(); pool != nullptr && texture)
        pool->ReleaseTempBuffer(texture);
}
}  // namespace

RenderTexture* ImageFilters::GetTempTexture(bool depth, bool hdr, int antiAliasing)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* texture = pool->GetTempBuffer(
        -1, -1, depth ? 2 : 0, hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat(),
        0, TempRenderTexturePool::kReadWriteDefault, antiAliasing);
    if (texture != nullptr)
    {
        texture->CorrectVerticalTexelSize(true);
        texture->SetName("ImageEffects Temp");
    }
    return texture;
}

void ImageFilters::Prepare(bool usesIntermediate, bool hdr, int antiAliasing)
{
    if (m_Filters.empty() && m_BeforeTransparent.empty() && !usesIntermediate)
        return;
    if (!UsableOrReported())
        return;
    m_CameraTexture = GetTempTexture(true, hdr, antiAliasing);
    // One filter that transforms to LDR is enough to make the stage texture LDR, as it holds the
    // output of the whole first chain. The camera texture keeps the format asked for.
    bool stageHDR = hdr;
    for (const ImageFilter& filter : m_BeforeTransparent)
        if (filter.transformsToLDR)
            stageHDR = false;
    m_StageTexture = GetTempTexture(false, stageHDR, antiAliasing);
}

RenderTexture* ImageFilters::GetTargetForPass(bool usesIntermediate, bool grabbed) const
{
    // Has to agree with the chainEnd choice in DoRender, which writes the stage texture when an
    // intermediate is used or when later filters exist and nothing was grabbed. With early filters
    // alone the first chain ends in the destination, so the camera texture is returned.
    if (m_BeforeTransparent.empty() || (!usesIntermediate && (m_Filters.empty() || grabbed)))
        return m_CameraTexture;
    return m_StageTexture;
}

RenderTexture* ImageFilters::SwitchToLDRTexture(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    // The replacement is fetched before the old texture goes back, and the members are redirected
    // so that the final cleanup does not return the old one a second time.
    RenderTexture* replacement = GetTempTexture(false, false, 1);
    GiveBack(texture);
    if (m_CameraTexture == texture)
        m_CameraTexture = replacement;
    if (m_StageTexture == texture)
        m_StageTexture = replacement;
    return replacement;
}

void ImageFilters::ReleaseTexture(RenderTexture*& texture)
{
    GiveBack(texture);
    if (m_CameraTexture == texture)
        m_CameraTexture = nullptr;
    if (m_StageTexture == texture)
        m_StageTexture = nullptr;
    if (m_LastOutput == texture)
        m_LastOutput = nullptr;
    // Cleared last, because the comparisons above need the old pointer.
    texture = nullptr;
}

void ImageFilters::DoRender(RenderTexture* destination, bool usesIntermediate,
                            bool beforeTransparent, bool grabbed, bool hdr)
{
    if (!CanUseImageFilters())
        return;
    // Stands as the last output if the chain is empty and nothing is copied.
    m_LastOutput = RenderTexture::GetActive();
    ImageFilterChainContext& context = GetImageFilterChainContext();
    // The context is shared, so the caller's values are kept and put back at the end; a run
    // started inside another one leaves the outer values intact.
    const ImageFilterChainContext saved = context;

    RenderTexture* source;
    RenderTexture* chainEnd = destination;
    if (beforeTransparent)
    {
        source = m_CameraTexture;
        if ((!m_Filters.empty() && !grabbed) || usesIntermediate)
            chainEnd = m_StageTexture;
    }
    else
        source = GetTargetForPass(usesIntermediate, grabbed);

    context = ImageFilterChainContext{false, source, chainEnd};
    // A copy: filters that come or go during the run take effect next time.
    const dynamic_array<ImageFilter> chain(beforeTransparent ? m_BeforeTransparent : m_Filters);
    const bool startedHDR = hdr;
    RenderTexture* current = source;
    RenderTexture* spare = nullptr;
    // Each step reads current and writes spare, then the two swap, so the source itself becomes a
    // buffer. With filters A, B, C from S to D and no LDR change: A goes S to T, B goes T to S, C
    // goes S to D, and a single temporary T is needed.
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const ImageFilter& filter = chain[i];
        const bool last = i + 1 == chain.size();
        RenderTexture* target = chainEnd;
        if (!last)
        {
            // An HDR spare would waste the LDR result, so it is swapped for an LDR one, and later
            // temporaries follow because hdr is now false. The last filter skips this, as it
            // writes to chainEnd.
            if (filter.transformsToLDR && hdr)
            {
                spare = SwitchToLDRTexture(spare);
                hdr = false;
            }
            if (spare == nullptr)
                spare = GetTempTexture(false, hdr, 1);
            target = spare;
        }
        context.insideFilterCall = true;
        RenderSurfaceHandle color, depth;
        if (GetBlitSurfaces(target, color, depth))
        {
            // The colour will be overwritten, but a depth surface shared with the source is kept,
            // because it may be bound again after the chain.
            if (target != nullptr)
                target->DiscardContentsParts(true, source == nullptr ||
                                                       depth != source->GetDepthSurfaceHandle());
            filter.callback(filter.behaviour, current, target);
        }
        context.insideFilterCall = false;
        RenderTexture* previous = current;
        RenderTexture* nextSpare = previous;
        // Once the chain has gone to LDR, the HDR input is not reused as a spare. ReleaseTexture
        // nulls previous, so nextSpare still holds the old address for the comparison with source,
        // which must not outlive its texture.
        if (filter.transformsToLDR && startedHDR && previous != nullptr && !hdr)
        {
            ReleaseTexture(previous);
            if (source == nextSpare)
                source = context.source = nullptr;
            nextSpare = nullptr;
        }
        if (nextSpare != nullptr)
            nextSpare->CorrectVerticalTexelSize(true);
        // After the last filter the pair holds the leftover spare and the last input, never
        // chainEnd, so the cleanup below does not give the destination back.
        current = last ? spare : target;
        spare = nextSpare;
    }

    bool copied = false;
    // With no filter to move the image, the intermediate would never reach its destination without
    // this copy.
    if (!beforeTransparent && usesIntermediate && chain.empty())
    {
        Blit(source, chainEnd);
        copied = true;
    }
    // Drawing after the chain keeps the camera's depth.
    if (source != nullptr && chainEnd != nullptr && source->GetDepthSurfaceHandle() != nullptr &&
        source->GetWidth() == chainEnd->GetWidth() &&
        source->GetHeight() == chainEnd->GetHeight() &&
        source->GetAntiAliasing() == chainEnd->GetAntiAliasing() &&
        GetGfxDevice().GetActiveRenderDepthSurface() != source->GetDepthSurfaceHandle())
    {
        // Colour and depth are bound together, hence the matching size and antialiasing required
        // above. The stage texture is created without depth, so it depends on this.
        const RenderSurfaceHandle color = chainEnd->GetColorSurfaceHandle();
        RenderTexture::SetActiveSurfaces(1, &color, source->GetDepthSurfaceHandle(), chainEnd, 0,
                                         -1, 0);
    }
    if (!chain.empty() || copied)
        m_LastOutput = chainEnd;
    // The camera and stage textures are skipped because the second chain may still read them after
    // the first; that second run returns them below.
    for (RenderTexture* texture : {current, spare})
        if (texture != nullptr && texture != m_CameraTexture && texture != m_StageTexture)
            GiveBack(texture);
    if (!beforeTransparent)
    {
        // The stage texture is about to go back to the pool, so it must not remain the last
        // output.
        if (m_LastOutput == m_StageTexture)
            m_LastOutput = nullptr;
        GiveBack(m_CameraTexture);
        GiveBack(m_StageTexture);
        m_CameraTexture = m_StageTexture = nullptr;
    }
    context = saved;
}
