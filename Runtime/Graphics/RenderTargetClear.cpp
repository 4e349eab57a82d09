/*
 * Clears render targets, draws the quad that blits use and binds raw surfaces. ClearRenderTarget
 * picks between the device's own clear and ClearWithQuad, which applies one pass of the clear
 * shader and draws over the viewport. DrawBlitQuad sets neither matrices nor a pass, so its caller
 * has to apply both before the call and hand over the channels.
 */
#include "Runtime/Graphics/RenderTargetClear.h"

#include "Foundation/Math/Color.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// One pass for each combination of the three clear flags, 2 × 2 × 2.
constexpr int kClearShaderPassCount = 8;
// The far end of the quad's orthographic depth range.
constexpr float kClearQuadDepth = -100.0f;
constexpr float kBlitQuadDepth = 0.1f;
}  // namespace

void ClearRenderTarget(uint32_t flags, const ColorRGBA& color, float depth, int stencil,
                       const ShaderGlobalState* globalState)
{
    GfxDevice& device = GetGfxDevice();
    const RectInt viewport = device.GetViewport();
    // A viewport that covers the target exactly can use the device clear on any hardware, even
    // where clearing a part is not possible.
    const bool wholeTarget = viewport.x == 0 && viewport.y == 0 &&
                             viewport.width == device.GetCurrentTargetWidth() &&
                             viewport.height == device.GetCurrentTargetHeight();
    if (GetGraphicsCaps().clearsThroughDevice || wholeTarget)
        device.Clear(flags, color, depth, stencil);
    else
        ClearWithQuad(flags, color, globalState);
}

void ClearWithQuad(uint32_t flags, const ColorRGBA& color, const ShaderGlobalState* globalState)
{
    Shader* shader = Shader::GetClearShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    Shadron::RuntimeShader& form = *shader->GetRuntimeShader();
    // The exact count guarantees that flags & 7, at most 7, is a valid pass index below.
    if (form.subShaders.empty() || form.GetActiveSubShader().passCount != kClearShaderPassCount)
        return;
    // The flag bits are the pass index: colour and depth together are 1 + 2, pass 3.
    Shadron::Pass* pass = form.GetActiveSubShader().passes[flags & 7];
    const ChannelAssigns* channels = pass->ApplyPass(0, nullptr, globalState, shader);

    GfxDevice& device = GetGfxDevice();
    // In wireframe only the quad's edges would be drawn, so the mode is turned off for the draw
    // and put back after it.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        SavedDeviceMatrices saved(device);
        LoadFullScreenOrthoMatrix(false, device, -1.0f, 100.0f);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        // Set once before the first vertex, it holds for all four corners.
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        device.ImmediateVertex(0.0f, 0.0f, kClearQuadDepth);
        device.ImmediateVertex(0.0f, 1.0f, kClearQuadDepth);
        device.ImmediateVertex(1.0f, 1.0f, kClearQuadDepth);
        device.ImmediateVertex(1.0f, 0.0f, kClearQuadDepth);
        device.ImmediateEnd();
        device.SetWireframe(wireframe);
    }
}

void DrawBlitQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipVertically,
                  float uMax, float vMax)
{
    // Flipping swaps the v of the bottom and top edges: with vMax 1 the bottom gets 1 and the top
    // 0. A uMax or vMax below 1 shows only that part of the texture.
    const float vBottom = flipVertically ? vMax : 0.0f;
    const float vTop = flipVertically ? 0.0f : vMax;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmediateTexCoordAll(0.0f, vBottom, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, kBlitQuadDepth);
    device.ImmediateTexCoordAll(0.0f, vTop, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, kBlitQuadDepth);
    device.ImmediateTexCoordAll(uMax, vTop, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, kBlitQuadDepth);
    device.ImmediateTexCoordAll(uMax, vBottom, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, kBlitQuadDepth);
    device.ImmediateEnd();
}

// The colour count is used as given, so it has to fit the arrays of RenderTargetSetup. A null
// colour entry is passed on as null, with the setup's default actions.
void SetRenderTargetsRaw(GfxDevice& device, int colorCount,
                         RenderSurfaceHandle const* colorSurfaces, RenderSurfaceHandle depthSurface,
                         int mipLevel, int cubeFace, uint32_t flags)
{
    RenderTargetSetup setup;
    for (int i = 0; i < colorCount; ++i)
    {
        RenderSurfaceHandle surface = colorSurfaces[i];
        setup.color[i] = surface;
        if (surface == nullptr)
            continue;
        setup.colorLoadAction[i] = surface->loadAction;
        setup.colorStoreAction[i] = surface->storeAction;
        // Taken off the surface so that a requested action counts for this one binding and not for
        // the next.
        surface->loadAction = 0;
        surface->storeAction = 0;
    }
    setup.depth = depthSurface;
    if (depthSurface != nullptr)
    {
        setup.depthLoadAction = depthSurface->loadAction;
        setup.depthStoreAction = depthSurface->storeAction;
        depthSurface->loadAction = 0;
        depthSurface->storeAction = 0;
    }
    setup.colorCount = colorCount;
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.flags = flags;
    device.SetRenderTargets(setup);
}
