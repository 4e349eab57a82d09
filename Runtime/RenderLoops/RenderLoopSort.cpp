/*
 * Holds the orders in which the render loops draw, each a chain of keys where the first difference
 * decides. Opaque entries compare state before exact distance, which keeps equal states together;
 * transparent entries compare distance first, because blending needs the far ones drawn first.
 * Forward and vertex-lit entries share the same two templates and differ by a flag, while the
 * deferred loops compare nodes directly.
 */
#include <cstring>

#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// Negative: a first; positive: b first; 0: the next key decides.
template <class T>
int Ascending(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Keeps the sign and the upper seven exponent bits, so one step spans a factor of four. Negative
// keys grow in bits with their size, which puts near objects first in ascending order: -9 gives
// 0xC1 and -100 gives 0xC2, and all keys from -8 to just short of -32 share 0xC1.
uint32_t CoarseDistance(float key)
{
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof(bits));
    return bits >> 24;
}

int ByInstanceID(const Object* a, const Object* b)
{
    if (a == b)
        return 0;
    // Null counts as ID 0. Comparing IDs rather than addresses keeps the order independent of
    // where the objects lie in memory.
    return Ascending(a != nullptr ? a->GetInstanceID() : 0, b != nullptr ? b->GetInstanceID() : 0);
}

// The keys both loops share before the state keys.
int CompareHead(const RenderNodeData& na, const RenderNodeData& nb)
{
    // The sorting key outranks the queue, so a lower sorting key draws first even with a higher
    // queue.
    if (int c = Ascending(na.sortingKey, nb.sortingKey))
        return c;
    return Ascending(na.queue, nb.queue);
}

template <class Entry>
int CompareFirstAndCoarse(const RenderLoopSortContext& context, const Entry& a, const Entry& b,
                          const RenderNodeData& na, const RenderNodeData& nb)
{
    // First passes go ahead of the further passes of other nodes that tie on the keys before this
    // one.
    if (a.IsFirstPass() != b.IsFirstPass())
        return a.IsFirstPass() ? -1 : 1;
    if (context.coarseDistance)
        return Ascending(CoarseDistance(na.distanceKey), CoarseDistance(nb.distanceKey));
    return 0;
}

int ComparePassThenNode(int passA, int passB, uint32_t nodeA, uint32_t nodeB)
{
    if (int c = Ascending(passA, passB))
        return c;
    return Ascending(nodeA, nodeB);
}

// Larger distance keys are nearer.
int NearestFirst(const RenderNodeData& na, const RenderNodeData& nb)
{
    // The arguments are swapped to put the larger key, and below it the larger custom order,
    // first. The cast makes the custom order unsigned, so -1 counts as 65535 and ranks above 1.
    if (int c = Ascending(nb.distanceKey, na.distanceKey))
        return c;
    return Ascending(uint16_t(nb.customOrder), uint16_t(na.customOrder));
}

int FarthestFirst(const RenderNodeData& na, const RenderNodeData& nb)
{
    if (int c = Ascending(na.distanceKey, nb.distanceKey))
        return c;
    if (int c = Ascending(uint16_t(na.customOrder), uint16_t(nb.customOrder)))
        return c;
    // Slots of one renderer share distance and custom order, so this keeps them in material order.
    return Ascending(na.materialIndex, nb.materialIndex);
}
// Lightmaps, batch mesh, shader (forward only) and material: the forward
// loop compares the whole lightmap word and puts larger batch meshes first,
// the vertex-lit loop compares the static index and smaller batch meshes first.
int CompareState(const RenderNodeData& na, const RenderNodeData& nb, bool forward)
{
    int c = forward ? Ascending(na.lightmapIndices, nb.lightmapIndices)
                    : Ascending(na.GetStaticLightmapIndex(), nb.GetStaticLightmapIndex());
    if (c == 0)
        c = forward ? Ascending(nb.batchMeshID, na.batchMeshID)
                    : Ascending(na.batchMeshID, nb.batchMeshID);
    if (c == 0 && forward)
        c = ByInstanceID(na.shader, nb.shader);
    if (c == 0)
        c = ByInstanceID(na.material, nb.material);
    return c;
}

template <class Entry>
bool OpaqueOrder(const RenderLoopSortContext& context, const Entry& a, const Entry& b, bool forward)
{
    const RenderNodeData& na = context.nodes[a.nodeIndex];
    const RenderNodeData& nb = context.nodes[b.nodeIndex];
    int c = CompareHead(na, nb);
    if (c == 0)
        c = CompareFirstAndCoarse(context, a, b, na, nb);
    if (c == 0)
        c = CompareState(na, nb, forward);
    if (c == 0)
        c = Ascending(a.GetPassIndex(), b.GetPassIndex());
    if (c == 0)
        c = NearestFirst(na, nb);
    // Without this last key different entries could tie, and SortPassEntries relies on a total
    // order when it skips the sort for a list already in order.
    if (c == 0)
        c = Ascending(a.nodeIndex, b.nodeIndex);
    // Strictly less: an entry compared with itself gives false, as std::sort requires.
    return c < 0;
}

template <class Entry>
bool TransparentOrder(const RenderLoopSortContext& context, const Entry& a, const Entry& b,
                      bool forward)
{
    const RenderNodeData& na = context.nodes[a.nodeIndex];
    const RenderNodeData& nb = context.nodes[b.nodeIndex];
    int c = CompareHead(na, nb);
    // Stands ahead of the pass and state keys, so batching can only gain among nodes that tie on
    // distance, custom order and material index.
    if (c == 0)
        c = FarthestFirst(na, nb);
    if (c == 0)
        c = CompareFirstAndCoarse(context, a, b, na, nb);
    if (c == 0)
        c = CompareState(na, nb, forward);
    if (c == 0)
        c = ComparePassThenNode(a.GetPassIndex(), b.GetPassIndex(), a.nodeIndex, b.nodeIndex);
    return c < 0;
}
// The deferred loops' keys before the custom order.
int CompareDeferred(bool coarseDistance, const RenderNodeData& a, const RenderNodeData& b)
{
    int c = CompareHead(a, b);
    // The flag is the caller's choice here; the exact distance is compared further down in either
    // case.
    if (c == 0 && coarseDistance)
        c = Ascending(CoarseDistance(a.distanceKey), CoarseDistance(b.distanceKey));
    if (c == 0)
        c = Ascending(a.lightmapIndices, b.lightmapIndices);
    if (c == 0)
        c = Ascending(b.batchMeshID, a.batchMeshID);
    if (c == 0)
        c = ByInstanceID(a.material, b.material);
    if (c == 0)
        c = Ascending(b.distanceKey, a.distanceKey);
    return c;
}
}  // namespace

namespace RenderLoopSort
{
bool PrePassLess(bool coarseDistance, const RenderNodeData& a, const RenderNodeData& b)
{
    // Larger custom orders go first among nodes that tie on the shared keys. There is no node
    // index at the end, so nodes equal in this too have no defined order under an unstable sort.
    if (int c = CompareDeferred(coarseDistance, a, b))
        return c < 0;
    return uint16_t(a.customOrder) > uint16_t(b.customOrder);
}

bool DeferredLess(bool coarseDistance, const RenderNodeData& a, const RenderNodeData& b)
{
    // Leaves the custom order out, so nodes that differ only in it count as equal.
    return CompareDeferred(coarseDistance, a, b) < 0;
}

bool OpaqueLess(const RenderLoopSortContext& context, const ForwardPassEntry& a,
                const ForwardPassEntry& b)
{
    return OpaqueOrder(context, a, b, true);
}

bool TransparentLess(const RenderLoopSortContext& context, const ForwardPassEntry& a,
                     const ForwardPassEntry& b)
{
    return TransparentOrder(context, a, b, true);
}

bool VertexLitOpaqueLess(const RenderLoopSortContext& context, const VertexLitPassEntry& a,
                         const VertexLitPassEntry& b)
{
    // With false the shader is not compared and only the static lightmap index counts, so entries
    // may switch shader within a run that the forward order would split.
    return OpaqueOrder(context, a, b, false);
}

bool VertexLitTransparentLess(const RenderLoopSortContext& context, const VertexLitPassEntry& a,
                              const VertexLitPassEntry& b)
{
    return TransparentOrder(context, a, b, false);
}
}  // namespace RenderLoopSort
