/*
 * Decides whether a draw may go on with the current pass or must start a new one, and does the
 * work around the draws of a list. MakeDrawStateKey describes one pass of a node,
 * ContinuesDrawState compares two such keys, and PreviousDrawState keeps the current one and
 * flushes the batch renderer when it changes. QueueRenderables steps through the registry's
 * callbacks in queue order next to the nodes. BeginListDrawing and EndListDrawing go before and
 * after a list's entries.
 */
#include "Runtime/RenderLoops/RenderLoopDrawing.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/ObjectDrawState.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

QueueRenderables::QueueRenderables(const RenderLoop& loop)
    : m_Loop(loop), m_LastQueue(loop.queueStart)
{
    const RenderRegistry* registry = GetRenderRegistryPtr();
    // Leaves m_Callbacks null, which turns every later DrawUpTo into a no-op.
    if (registry == nullptr || loop.suppressQueueRenderables || loop.cullResults == nullptr)
        return;
    m_Callbacks = &registry->GetRenderCallbacks();
    // Callbacks below queueStart are passed over. As m_LastQueue also starts at queueStart, nodes
    // of that very queue trigger nothing; its callbacks are drawn at the first higher queue or by
    // DrawRemaining.
    m_Next = m_Callbacks->lower_bound(loop.queueStart);
}

// Inclusive at a node, so callbacks of the node's own queue come before it; exclusive at the range
// end, whose queue belongs to the next range.
void QueueRenderables::DrawUpTo(int queue, bool inclusive)
{
    if (m_Callbacks == nullptr)
        return;
    while (m_Next != m_Callbacks->end() &&
           (inclusive ? m_Next->first <= queue : m_Next->first < queue))
    {
        Renderable* renderable = m_Next->second;
        // Moving on before the call means each callback is drawn once and m_Next no longer points
        // at the entry being drawn, should the call remove it.
        ++m_Next;
        renderable->RenderRenderable(*m_Loop.cullResults, m_Loop.globalState != nullptr
                                                              ? *m_Loop.globalState
                                                              : GetShaderGlobalState());
    }
}

namespace
{
int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

bool SameLODFade(float a, float b)
{
    // Equal fades (every node's without LOD groups) need no rounding.
    if (a == b)
        return true;
    // Tested before the rounding, which would otherwise match 0 with 0.01, as both round down to
    // step 0.
    if (Sign(a) != Sign(b))
        return false;
    if (a < 0.0f)
        return std::fabs(a - b) <= 0.000001f;
    // Positive fades match within the same sixteenth: 0.51 and 0.55 both give step 8, while 0.57
    // gives step 9 and needs a new state.
    return std::floor(16.0f * a) == std::floor(16.0f * b);
}

bool SameLights(const DrawLights* a, const DrawLights* b)
{
    // A missing light list matches nothing, not even another missing one.
    if (a == nullptr || b == nullptr)
        return false;
    if (a->mainLight != b->mainLight || a->pixelLightCount != b->pixelLightCount ||
        a->vertexLightCount != b->vertexLightCount)
        return false;
    // Pixel and vertex lights stand in one array, compared position by position, so the same
    // lights in another order count as different.
    const int count = a->pixelLightCount + a->vertexLightCount;
    for (int i = 0; i < count; ++i)
        if (a->lights[i] != b->lights[i])
            return false;
    return std::fabs(a->lastPixelFade - b->lastPixelFade) <= 0.000001f &&
           std::fabs(a->lastVertexFade - b->lastVertexFade) <= 0.000001f;
}
}  // namespace

bool ContinuesDrawState(const DrawStateKey& previous, const DrawStateKey& key)
{
    // A key always continues itself, even without lights, which SameLights would refuse.
    if (&previous == &key)
        return true;
    return previous.material == key.material && previous.shader == key.shader &&
           previous.subShader == key.subShader &&
           previous.propertyBlockHash == key.propertyBlockHash &&
           previous.mirrored == key.mirrored && SameLODFade(previous.lodFade, key.lodFade) &&
           previous.lightmapIndices == key.lightmapIndices &&
           SameLights(previous.lights, key.lights) && previous.passType == key.passType &&
           previous.passIndex == key.passIndex && previous.receivesShadows == key.receivesShadows;
}

// The key points to lights and does not copy them, so they must outlive it. A renderer without a
// property block, or a caller that does not ask for it, gets hash 0.
DrawStateKey MakeDrawStateKey(const RenderNodeData& node, int passType, int passIndex,
                              const DrawLights& lights, bool withPropertyBlock)
{
    const PropertyBlock* block =
        withPropertyBlock ? node.node->renderer->GetPropertyBlock() : nullptr;
    return DrawStateKey{node.material,
                        node.shader,
                        block != nullptr ? block->GetHash() : 0,
                        node.GetSubShader(),
                        (node.subShaderAndMirror & kRenderNodeMirrored) != 0,
                        node.node->lodFade,
                        node.lightmapIndices,
                        passType,
                        passIndex,
                        &lights,
                        false};
}

void BeginListDrawing(RenderLoop& loop, bool clearFirst, bool opaque)
{
    if (clearFirst)
        loop.camera->Clear(false);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
    else
        GetGfxDevice().SetAmbient(ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    loop.camera->GetCommandBuffers().ExecuteEvent(opaque ? 10 : 16, *loop.globalState);
}

void EndListDrawing(RenderLoop& loop, bool opaque)
{
    // Set before the command buffers run, so that they start from the loop's view.
    GetGfxDevice().SetViewMatrix(loop.viewMatrix);
    loop.camera->GetCommandBuffers().ExecuteEvent(opaque ? 11 : 17, *loop.globalState);
}

bool PreviousDrawState::Continue(const DrawStateKey& key, bool mayContinue, bool noBatch,
                                 BatchRenderer& batch, ShaderGlobalState& state)
{
    // Until a first key is stored, m_Key holds only zeros and must not be compared.
    if (mayContinue && m_HasKey && ContinuesDrawState(m_Key, key))
    {
        // The state stays current, but the draws collected so far go out now so that this object
        // is not merged with them.
        if (noBatch || key.shader->IsBatchingDisabled(key.lodFade))
            batch.FlushRenderers();
        return true;
    }
    // The collected draws belong to the old state, so they must go out before the key and the LOD
    // fade change.
    batch.FlushRenderers();
    m_Key = key;
    if (key.lights != nullptr)
    {
        // The caller may reuse its light block before the next comparison, so the key is pointed
        // at a copy. The copy is shallow: the array behind its lights pointer must still live when
        // the next key is compared.
        m_Lights = *key.lights;
        m_Key.lights = &m_Lights;
    }
    m_HasKey = true;
    ApplyLODFade(batch.GetDevice(), state, key.lodFade);
    return false;
}

bool HiddenSurfaceRemovalGPU()
{
    return GetGraphicsCaps().hasHiddenSurfaceRemovalGPU;
}

bool UseRGBMLightmaps()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.maxTextureUnits >= 3 && caps.supportsRGBMLightmaps;
}
