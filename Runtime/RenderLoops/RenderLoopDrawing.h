#pragma once
// What the forward and vertex-lit loops share while drawing: the render
// registry's queue renderables drawn at queue boundaries, the draw state key
// that decides whether a pass stays current, and the pass entries of a node.

#include <algorithm>
#include <cstdint>
#include <map>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/Shaders/RuntimeShader.h"

class ChannelAssigns;
class Material;
class Shader;
struct ActiveLight;
struct ShaderGlobalState;

// The registry's queue renderables of the loop's queue range, each drawn once.
class QueueRenderables
{
public:
    explicit QueueRenderables(const RenderLoop& loop);
    // Flushes and draws the ones up to queue when a node of a higher queue
    // than the last one comes.
    template <class Flush>
    void AtNode(int queue, Flush flush)
    {
        if (queue <= m_LastQueue)
            return;
        flush();
        DrawUpTo(queue, true);
        m_LastQueue = queue;
    }
    // The ones left below the range end.
    void DrawRemaining() { DrawUpTo(m_Loop.queueEnd, false); }

private:
    void DrawUpTo(int queue, bool inclusive);

    const RenderLoop& m_Loop;
    const RenderRegistry::RenderCallbacks* m_Callbacks = nullptr;
    RenderRegistry::RenderCallbacks::const_iterator m_Next;
    int m_LastQueue;
};

// The lights a draw uses: forward light blocks and vertex-lit light lists.
struct DrawLights
{
    const ActiveLight* mainLight;
    int pixelLightCount;
    int vertexLightCount;
    const ActiveLight* const* lights;
    float lastPixelFade;
    float lastVertexFade;
};

struct DrawStateKey
{
    const Material* material;
    const Shader* shader;
    uint32_t propertyBlockHash;
    int subShader;
    bool mirrored;
    float lodFade;
    uint32_t lightmapIndices;
    int passType;
    int passIndex;
    const DrawLights* lights;
    bool receivesShadows;
};

// The key of a node's pass; the renderer's property block hash when asked.
DrawStateKey MakeDrawStateKey(const RenderNodeData& node, int passType, int passIndex,
                              const DrawLights& lights, bool withPropertyBlock);

// Before a list's entries: the camera's clear (first list only), the scene
// ambient and the command buffers of event 10 (opaque) or 16.
void BeginListDrawing(RenderLoop& loop, bool clearFirst, bool opaque);

// Whether key may draw with the pass that previous made current.
bool ContinuesDrawState(const DrawStateKey& previous, const DrawStateKey& key);

// The draw state whose pass is current in a loop.
class PreviousDrawState
{
public:
    // True when key continues the current pass: the collected draws are drawn
    // first when the object must not batch. Otherwise they are drawn, key
    // becomes the current state and its LOD fade goes to the device.
    bool Continue(const DrawStateKey& key, bool mayContinue, bool noBatch, BatchRenderer& batch,
                  ShaderGlobalState& state);

private:
    DrawStateKey m_Key{};
    DrawLights m_Lights{};
    bool m_HasKey = false;
};

// What a loop keeps while it draws one list: the batch renderer, the queue
// renderables, the current draw state and the channels of the current pass.
struct ListDrawing
{
    explicit ListDrawing(const RenderLoop& loop) : queueRenderables(loop)
    {
        identity.SetIdentity();
    }
    // Draws the queue renderables up to a node that starts a higher queue.
    void AtNode(const RenderNodeData& node)
    {
        queueRenderables.AtNode(node.queue, [this] { batch.FlushRenderers(); });
    }

    BatchRenderer batch;
    QueueRenderables queueRenderables;
    PreviousDrawState previous;
    const ChannelAssigns* channels = nullptr;
    Matrix4x4f identity;
};

// After a list's entries: the loop's view matrix again and the command
// buffers of event 11 (opaque) or 17.
void EndListDrawing(RenderLoop& loop, bool opaque);

// Sorts a loop's pass entries in the opaque or the transparent order.
template <class Entry, class Less>
void SortPassEntries(dynamic_array<Entry>& entries, const RenderNodeList& nodes, Less opaqueLess,
                     Less transparentLess, bool opaque);

// Counts the suitable passes of a sub-shader (stopping at two) and appends
// one entry per suitable pass, marking the first and whether there are more.
template <class Entry, class Suitable>
void AppendPassEntries(dynamic_array<Entry>& entries, uint32_t nodeIndex,
                       const Shadron::SubShader& subShader, bool storePassType, Suitable suitable)
{
    int count = 0;
    for (int i = 0; i < subShader.passCount && count < 2; ++i)
        if (suitable(*subShader.passes[size_t(i)]))
            ++count;
    bool first = true;
    for (int i = 0; i < subShader.passCount; ++i)
    {
        const Shadron::Pass& pass = *subShader.passes[size_t(i)];
        if (!suitable(pass))
            continue;
        uint32_t word = uint32_t(i) & 0xFF;
        if (storePassType)
            word |= (uint32_t(pass.lightMode) & 0xFF) << 8;
        if (first)
            word |= Entry::kFirstPass;
        if (count >= 2)
            word |= Entry::kManyPasses;
        first = false;
        entries.push_back(Entry{nodeIndex, word});
    }
}

// RGBM lightmaps: at least three texture units and the capability.
bool UseRGBMLightmaps();

bool HiddenSurfaceRemovalGPU();

template <class Entry, class Less>
void SortPassEntries(dynamic_array<Entry>& entries, const RenderNodeList& nodes, Less opaqueLess,
                     Less transparentLess, bool opaque)
{
    const RenderLoopSortContext context{nodes.data(), !HiddenSurfaceRemovalGPU()};
    const Less less = opaque ? opaqueLess : transparentLess;
    const auto ordered = [&](const Entry& a, const Entry& b) { return less(context, a, b); };
    // The orders are total (they end on the node index), so entries that
    // already stand in order are the sorted list: a scene whose order did not
    // change costs one comparison per entry instead of a sort.
    if (!std::is_sorted(entries.begin(), entries.end(), ordered))
        std::sort(entries.begin(), entries.end(), ordered);
}
