/*
 * Builds index strips for a grid of 17 × 17 vertices, one per edge mask, the first time a mask is
 * asked for. GetPatchIndexStrip looks the mask up in s_Strips and on a first request calls
 * BuildStrip, which gathers plain triangles in an IndexList (stitched edges, then corners, then
 * the interior) and hands them to Stripify. The three steps read the same mask and must agree on
 * which cells each one covers, or the patch gets holes or overlaps. The registered init and
 * cleanup functions allocate and free the entries, so a lookup is valid only between the two.
 */
#include "Runtime/Terrain/PatchIndexStrips.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Mesh/MeshUtility.h"

namespace
{
enum
{
    kSide = 17,
    kMaskCount = 16,
    // 17 × 17 × 6. The fullest list, mask 15, holds 16 × 16 cells of two triangles, 1536 indices.
    // Add checks no bound, so added triangles must still fit.
    kMaxIndices = 1734,  // room of the work list
};

enum EdgeBit
{
    kEdgeLow = 1,     // i = 0
    kEdgeHigh = 2,    // i = 16
    kEdgeTop = 4,     // j = 16
    kEdgeBottom = 8,  // j = 0
};

struct StripEntry
{
    int count = 0;
    uint16_t* indices = nullptr;
    bool built = false;  // also when the stripper failed
};

StripEntry* s_Strips[kMaskCount] = {};

void AllocateStrips(void*)
{
    for (StripEntry*& entry : s_Strips)
        entry = TAVIX_NEW(StripEntry, kMemTerrain)();
}

void FreeStrips(void*)
{
    for (StripEntry*& entry : s_Strips)
    {
        if (entry != nullptr)
            TAVIX_FREE(kMemTerrain, entry->indices);
        TAVIX_DELETE(entry, kMemTerrain);
        entry = nullptr;
    }
}

InitCleanupRegistration s_StripsRegistration(&AllocateStrips, &FreeStrips, 0);

struct Vertex
{
    int i, j;
};

class IndexList
{
public:
    void Add(Vertex a, Vertex b, Vertex c)
    {
        m_Indices[m_Count++] = Index(a);
        m_Indices[m_Count++] = Index(b);
        m_Indices[m_Count++] = Index(c);
    }
    // A mirrored corner swaps the first two vertices of every triangle.
    void AddCorner(bool mirrored, Vertex a, Vertex b, Vertex c)
    {
        if (mirrored)
            Add(b, a, c);
        else
            Add(a, b, c);
    }
    const uint32_t* Data() const { return m_Indices; }
    uint32_t Count() const { return m_Count; }

private:
    // The largest index is 17 × 16 + 16 = 288, so BuildStrip can narrow the strip to 16 bits.
    static uint32_t Index(Vertex v) { return uint32_t(kSide * v.i + v.j); }
    uint32_t m_Indices[kMaxIndices];
    uint32_t m_Count = 0;
};

// Each step of k covers two cells along an edge with three triangles that skip the odd edge
// vertex. At k = 2 on the low edge they join (0,2), (0,4) and the inner (1,2), (1,3), (1,4); (0,3)
// stays unused. The steps end at vertex 14, which leaves two cells at either end to AddCorners.
void AddStitchedEdges(IndexList& list, uint32_t mask)
{
    for (int k = 2; k <= 12; k += 2)
    {
        if ((mask & kEdgeLow) == 0)
        {
            list.Add({1, k}, {0, k}, {1, k + 1});
            list.Add({0, k}, {0, k + 2}, {1, k + 1});
            list.Add({0, k + 2}, {1, k + 2}, {1, k + 1});
        }
    }
    for (int k = 2; k <= 12; k += 2)
    {
        if ((mask & kEdgeHigh) == 0)
        {
            list.Add({15, k}, {15, k + 1}, {16, k});
            list.Add({16, k}, {15, k + 1}, {16, k + 2});
            list.Add({16, k + 2}, {15, k + 1}, {15, k + 2});
        }
    }
    for (int k = 2; k <= 12; k += 2)
    {
        if ((mask & kEdgeTop) == 0)
        {
            list.Add({k, 16}, {k + 1, 15}, {k, 15});
            list.Add({k + 1, 15}, {k, 16}, {k + 2, 16});
            list.Add({k + 2, 16}, {k + 2, 15}, {k + 1, 15});
        }
    }
    for (int k = 2; k <= 12; k += 2)
    {
        if ((mask & kEdgeBottom) == 0)
        {
            list.Add({k, 0}, {k, 1}, {k + 1, 1});
            list.Add({k + 1, 1}, {k + 2, 0}, {k, 0});
            list.Add({k + 2, 0}, {k + 1, 1}, {k + 2, 1});
        }
    }
}

struct Corner
{
    uint32_t iEdge, jEdge;
    Vertex k, p;
    // Reflecting the (0, 0) corner along one axis reverses the winding, so those two corners swap
    // vertices back; reflecting along both axes, as at (16, 16), keeps it.
    bool mirrored;
};

const Corner kCorners[4] = {
    {kEdgeLow, kEdgeTop, {0, 16}, {1, 15}, true},
    {kEdgeHigh, kEdgeTop, {16, 16}, {15, 15}, false},
    {kEdgeLow, kEdgeBottom, {0, 0}, {1, 1}, false},
    {kEdgeHigh, kEdgeBottom, {16, 0}, {15, 1}, true},
};

void AddCorners(IndexList& list, uint32_t mask)
{
    for (const Corner& c : kCorners)
    {
        const bool iFull = (mask & c.iEdge) != 0;
        const bool jFull = (mask & c.jEdge) != 0;
        // With both edges full, AddInterior already covers the corner cells.
        if (iFull && jFull)
            continue;
        // At corner (0, 0): K = (0,0), P = (1,1), R = (0,1), V = (0,2), W = (1,0), S = (2,0), U =
        // (1,2), T = (2,1). R or W, the odd edge vertex, is used only when its edge is full.
        const Vertex P = c.p, K = c.k;
        const Vertex R{K.i, P.j}, V{K.i, 2 * P.j - K.j};
        const Vertex W{P.i, K.j}, S{2 * P.i - K.i, K.j};
        const Vertex U{P.i, 2 * P.j - K.j}, T{2 * P.i - K.i, P.j};
        if (!iFull && !jFull)
        {
            list.AddCorner(c.mirrored, P, V, U);
            list.AddCorner(c.mirrored, S, P, T);
            list.AddCorner(c.mirrored, P, K, V);
            list.AddCorner(c.mirrored, P, S, K);
        }
        else if (iFull)
        {
            list.AddCorner(c.mirrored, P, K, R);
            list.AddCorner(c.mirrored, S, P, T);
            list.AddCorner(c.mirrored, P, S, K);
        }
        else
        {
            list.AddCorner(c.mirrored, U, P, V);
            list.AddCorner(c.mirrored, P, K, V);
            list.AddCorner(c.mirrored, K, P, W);
        }
    }
}

void AddInterior(IndexList& list, uint32_t mask)
{
    // A stitched edge gives up its whole outer row of cells to the two steps before. Mask 0 leaves
    // 14 × 14 cells here, mask 15 all 16 × 16.
    const int i0 = (mask & kEdgeLow) == 0 ? 1 : 0;
    const int i1 = (mask & kEdgeHigh) == 0 ? 15 : 16;
    const int j0 = (mask & kEdgeBottom) == 0 ? 1 : 0;
    const int j1 = (mask & kEdgeTop) == 0 ? 15 : 16;
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i)
        {
            const Vertex v{i, j};
            list.Add(v, {i, j + 1}, {i + 1, j + 1});
            list.Add(v, {i + 1, j + 1}, {i + 1, j});
        }
}

void BuildStrip(uint32_t mask, StripEntry& entry)
{
    auto* list = TAVIX_NEW(IndexList, kMemTempAlloc)();
    AddStitchedEdges(*list, mask);
    AddCorners(*list, mask);
    AddInterior(*list, mask);
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    if (Stripify(list->Data(), list->Count(), strip))
    {
        entry.indices =
            static_cast<uint16_t*>(TAVIX_MALLOC(kMemTerrain, strip.size() * sizeof(uint16_t)));
        for (size_t n = 0; n < strip.size(); ++n)
            entry.indices[n] = uint16_t(strip[n]);
        entry.count = int(strip.size());
    }
    // Set on failure too, so a mask that cannot be made into a strip is not tried again at each
    // request; it keeps count 0 and null indices.
    entry.built = true;
    TAVIX_DELETE(list, kMemTempAlloc);
}
}  // namespace

const uint16_t* GetPatchIndexStrip(uint32_t edgeMask, int& count)
{
    StripEntry& entry = *s_Strips[edgeMask & (kMaskCount - 1)];
    if (!entry.built)
        BuildStrip(edgeMask & (kMaskCount - 1), entry);
    count = entry.count;
    return entry.indices;
}
