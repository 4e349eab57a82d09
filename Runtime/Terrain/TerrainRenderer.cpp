/*
 * Turns one terrain's heightmap into patch draws through a flat quad-tree table whose patches get
 * a mode in each pass. Level 0 is the finest; the root is the table's last element, where the
 * walks start. The LOD walk sets modes from distance and height error, the neighbour pass splits
 * patches too coarse for their surroundings, and the render walk compares current with previous
 * modes to fill or recycle buffers. Neighbour work reads and changes linked renderers' tables, so
 * each of them needs its LOD pass before any enforces levels, and enforcement must be complete
 * before any renders.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/MeshUtility.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/PatchIndexStrips.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// CalculateSqrDistancePointAABB's value, inlined and without branches for the walks.
inline float DistanceSq(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = point[axis] - box.m_Center[axis];
        const float e = box.m_Extent[axis];
        // Distance outside the box along this axis, clamped to 0 within it. With extent 2 and d =
        // 5 this is max(-7, 3) = 3, adding 9 to the sum; with d = 1 it is 0. A point inside the
        // box therefore gets 0 in total.
        const float out = std::max(std::max(-e - d, d - e), 0.0f);
        sum += out * out;
    }
    return sum;
}

const Heightmap* HeightmapOf(PPtr<TerrainData> data)
{
    // The reference is resolved on each call, so callers must handle null when the terrain data is
    // gone.
    TerrainData* terrainData = data.Deref();
    return terrainData != nullptr ? &terrainData->GetHeightmap() : nullptr;
}
}  // namespace

TerrainRenderer::TerrainRenderer(PPtr<TerrainData> terrainData, const Vector3f& position)
    : m_Patches(kMemTerrain), m_Position(position), m_TerrainData(terrainData),
      m_FreeVertexBuffers(kMemTerrain)
{
    ChannelInfo* channels = m_Layout.channels;
    channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    // Both coordinate channels read the same two floats at offset 24, so a vertex takes 12 + 12 +
    // 8 = 32 bytes, which is kPatchVertexStride. GetPatchVertexBuffer writes to these same
    // offsets; change them together.
    channels[kShaderChannelTexCoord0] = {0, 24, kChannelFormatFloat, 2};
    channels[kShaderChannelTexCoord1] = {0, 24, kChannelFormatFloat, 2};
    BuildPatchTable();
}

TerrainRenderer::~TerrainRenderer()
{
    UnloadBuffers();
}

// Clears the table without releasing buffers, so patches must have given theirs up beforehand, as
// ReloadAll does. With no usable heightmap the table stays empty, which is what the walks' entry
// points test for.
void TerrainRenderer::BuildPatchTable()
{
    m_Patches.clear();
    const Heightmap* heightmap = HeightmapOf(m_TerrainData);
    if (heightmap == nullptr || heightmap->IsEmpty())
    {
        m_Levels = 0;
        return;
    }
    m_Scale = heightmap->GetScale();
    m_Levels = heightmap->GetLevels();
    size_t offset = 0;
    for (int level = 0; level <= m_Levels; ++level)
    {
        m_LevelOffsets[level] = offset;
        // Each level has a quarter of the patches of the one below it. With m_Levels = 2 the
        // offsets are 0, 16 and 20, for 21 patches in all. PatchAt relies on these offsets
        // agreeing with the heightmap's GetPatchIndex, which places the patches below.
        offset += size_t(1) << (2 * (m_Levels - level));
    }
    m_Patches.resize_initialized(size_t(heightmap->GetPatchIndex(0, 0, m_Levels)) + 1,
                                 QuadTreeNode());
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int n = 1 << (m_Levels - level);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                QuadTreeNode& patch = m_Patches[heightmap->GetPatchIndex(x, y, level)];
                patch.x = x;
                patch.y = y;
                patch.level = level;
                patch.maxError = heightmap->GetMaximumHeightError(x, y, level);
                patch.range.topology = -1;
                patch.range.vertexCount = kPatchVertexCount;
                AABB bounds = heightmap->GetBounds(x, y, level);
                // Terrain placement is a translation only, so the extent carries over unchanged.
                // Distances are measured against these bounds, while drawing uses localBounds with
                // the position passed separately.
                patch.worldBounds = AABB(bounds.m_Center + m_Position, bounds.m_Extent);
            }
    }
}

QuadTreeNode* TerrainRenderer::PatchAt(int x, int y, int level)
{
    // Row-major within the level and unchecked, so the coordinates must be in range. With m_Levels
    // = 2, patch (1, 2) of level 0 is 0 + 1 + (2 << 2) = index 9.
    const size_t index = m_LevelOffsets[level] + size_t(x) + (size_t(y) << (m_Levels - level));
    return &m_Patches[index];
}

QuadTreeNode& TerrainRenderer::Child(const QuadTreeNode& patch, int which)
{
    // Bit 0 of which selects the x half and bit 1 the y half. The patch must be above level 0,
    // since the children are one level down.
    return *PatchAt(patch.x * 2 + (which & 1), patch.y * 2 + (which >> 1), patch.level - 1);
}

QuadTreeNode* TerrainRenderer::FindPatch(int x, int y, int level)
{
    TerrainRenderer* owner = nullptr;
    return FindPatch(x, y, level, owner);
}

QuadTreeNode* TerrainRenderer::FindPatch(int x, int y, int level, TerrainRenderer*& owner)
{
    owner = this;
    // Each border crossing moves into one neighbour; two crossings at most.
    for (int step = 0; step < 3 && owner != nullptr; ++step)
    {
        // Terrains may differ in depth: a level above the neighbour's root has no counterpart
        // there, so the search ends with null.
        if (level < 0 || level > owner->m_Levels || owner->m_Patches.empty())
            return nullptr;
        const int n = 1 << (owner->m_Levels - level);
        if (x >= 0 && x < n && y >= 0 && y < n)
            return owner->PatchAt(x, y, level);
        if (x == -1)
        {
            owner = owner->m_Neighbors[kNeighborLeft];
            // Enters the neighbour at its last column: with 2 levels there, x becomes 3 at level
            // 0. The min keeps the shift from going negative when the neighbour is shallower; the
            // level test then rejects that case on the next step.
            x = owner != nullptr ? (1 << (owner->m_Levels - std::min(level, owner->m_Levels))) - 1
                                 : 0;
        }
        else if (x == n)
        {
            owner = owner->m_Neighbors[kNeighborRight];
            x = 0;
        }
        else if (y == n)
        {
            owner = owner->m_Neighbors[kNeighborTop];
            y = 0;
        }
        else if (y == -1)
        {
            owner = owner->m_Neighbors[kNeighborBottom];
            y = owner != nullptr ? (1 << (owner->m_Levels - std::min(level, owner->m_Levels))) - 1
                                 : 0;
        }
        else
            return nullptr;
    }
    return nullptr;
}

QuadTreeNode* TerrainRenderer::NeighborPatch(const QuadTreeNode& patch, int direction,
                                             TerrainRenderer*& owner)
{
    // Indexed by Direction (left, right, up, down), which is a different order from the Neighbor
    // enum that indexes m_Neighbors.
    static const int kDX[4] = {-1, 1, 0, 0};
    static const int kDY[4] = {0, 0, 1, -1};
    return FindPatch(patch.x + kDX[direction], patch.y + kDY[direction], patch.level, owner);
}

void TerrainRenderer::SetDrawn(QuadTreeNode& patch)
{
    // Uses the camera position stored by this renderer's last LOD pass. A neighbour can reach this
    // through ForceSplit, so that position must already be the current one.
    SetDrawn(patch, DistanceSq(m_CameraPosition, patch.worldBounds));
}

void TerrainRenderer::SetDrawn(QuadTreeNode& patch, float distanceSq)
{
    patch.mode = QuadTreeNode::kDrawn;
    if (distanceSq < m_SplatDistanceSq)
        patch.flags |= QuadTreeNode::kNear;
    else
        patch.flags &= ~QuadTreeNode::kNear;
    // Modes persist between frames, so a patch that was split before still has marked descendants.
    // They must go back to kNotDrawn, because neighbour tests read that mode as covered by
    // something coarser.
    ClearDescendants(patch);
}

void TerrainRenderer::ClearDescendants(const QuadTreeNode& patch)
{
    if (patch.level == 0)
        return;
    for (int c = 0; c < 4; ++c)
    {
        QuadTreeNode& child = Child(patch, c);
        // A child already at kNotDrawn has nothing marked beneath it, so its whole subtree can be
        // skipped. previousMode is left alone for the render walk, which needs it to find the
        // buffers to release.
        if (child.mode != QuadTreeNode::kNotDrawn)
        {
            child.mode = QuadTreeNode::kNotDrawn;
            ClearDescendants(child);
        }
    }
}

void TerrainRenderer::ComputeLOD(Camera& camera, int maximumLOD, float pixelError,
                                 float splatDistance)
{
    const float nearClip = camera.GetNear();
    // Half the vertical angle, from degrees to radians: 60 gives 30 degrees, about 0.524.
    const float halfFov = camera.GetFieldOfView() * 0.5f / 360.0f * 2.0f * kPi;
    const float height = camera.GetTargetRect(true).height;
    // The near distance cancels out, leaving height / (2 * pixelError * tan(halfFov)). For a 90
    // degree view, a height of 1000 and a pixel error of 5 the scale is 100.
    const float lodScale =
        (nearClip / std::fabs(nearClip * std::tan(halfFov))) / (2.0f * pixelError / height);
    ComputeLODFromView(camera.GetPosition(), lodScale, maximumLOD, splatDistance);
}

void TerrainRenderer::ComputeLODFromView(const Vector3f& cameraPosition, float lodScale,
                                         int maximumLOD, float splatDistance)
{
    // Levels below this one are not chosen by the walk. A value past the root is clamped to it, so
    // the terrain becomes a single patch.
    m_FinestLevel = maximumLOD < 0 ? 0 : std::min(maximumLOD, m_Levels);
    m_LODScale = lodScale;
    m_CameraPosition = cameraPosition;
    m_SplatDistanceSq = splatDistance * splatDistance;
    if (!m_Patches.empty())
        LODWalk(m_Patches.back());
}

void TerrainRenderer::LODWalk(QuadTreeNode& patch)
{
    const float distanceSq = DistanceSq(m_CameraPosition, patch.worldBounds);
    const float allowed = m_LODScale * patch.maxError;
    // Comparing squares avoids a root. With a scale of 100 and an error of 2, the patch is drawn
    // whole beyond 200 units and split nearer than that. An infinite error never passes the
    // distance test, so such a patch splits down to m_FinestLevel.
    if (distanceSq > allowed * allowed || patch.level <= m_FinestLevel)
    {
        SetDrawn(patch, distanceSq);
        return;
    }
    patch.mode = QuadTreeNode::kSplit;
    for (int c = 0; c < 4; ++c)
        LODWalk(Child(patch, c));
}

void TerrainRenderer::EnforceNeighborLevels()
{
    if (!m_Patches.empty())
        NeighborWalk(m_Patches.back());
}

void TerrainRenderer::NeighborWalk(QuadTreeNode& patch)
{
    if (patch.mode == QuadTreeNode::kNotDrawn)
        return;
    if (patch.mode == QuadTreeNode::kSplit)
    {
        // Each child's mode is read when it is reached, so splits forced by an earlier sibling are
        // taken into account.
        for (int c = 0; c < 4; ++c)
            NeighborWalk(Child(patch, c));
        return;
    }
    EnforceAround(patch);
}

void TerrainRenderer::EnforceAround(const QuadTreeNode& patch)
{
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* neighbor = NeighborPatch(patch, direction, owner);
        // A neighbour that is drawn or split is at least as fine as this patch, so nothing is
        // needed. One at its own root level has no parent to examine.
        if (neighbor == nullptr || owner == nullptr || neighbor->mode != QuadTreeNode::kNotDrawn ||
            neighbor->level == owner->m_Levels)
            continue;
        QuadTreeNode* parent =
            owner->PatchAt(neighbor->x / 2, neighbor->y / 2, neighbor->level + 1);
        // A drawn parent means a difference of one level, which is allowed. If it is also not
        // drawn, the cover is at least two levels coarser: a level 0 patch beside a drawn level 2
        // patch finds level 1 at kNotDrawn, and forcing that one splits the level 2 patch into
        // four of level 1.
        if (parent->mode == QuadTreeNode::kNotDrawn)
            owner->ForceSplit(*parent);
    }
}

// Makes the given patch drawn by splitting its parent. When the parent is itself covered, the
// recursion first brings it to kDrawn, working down from the drawn ancestor one level at a time.
void TerrainRenderer::ForceSplit(QuadTreeNode& patch)
{
    // The root is never of mode 0 after a LOD pass; nothing to split above it.
    if (patch.level >= m_Levels)
        return;
    QuadTreeNode& parent = *PatchAt(patch.x / 2, patch.y / 2, patch.level + 1);
    if (parent.mode == QuadTreeNode::kNotDrawn)
        ForceSplit(parent);
    if (parent.mode != QuadTreeNode::kDrawn)
        return;
    QuadTreeNode* children[4];
    for (int c = 0; c < 4; ++c)
    {
        // All four children become drawn before any neighbour is checked, so that siblings see
        // each other as present and do not ask for further splits.
        children[c] = &Child(parent, c);
        SetDrawn(*children[c]);
    }
    for (QuadTreeNode* child : children)
        EnforceAround(*child);
    parent.mode = QuadTreeNode::kSplit;
}

void TerrainRenderer::Render(Camera& camera, int layer, bool castShadows, int reflectionProbeUsage,
                             Transform* anchor, Material* const* splatMaterials,
                             int splatMaterialCount, Material* baseMapMaterial)
{
    // These are borrowed for the duration of the walk; the material array must stay valid until
    // this returns.
    m_Camera = &camera;
    m_Layer = layer;
    m_CastShadows = castShadows;
    m_ReflectionProbeUsage = reflectionProbeUsage;
    m_Anchor = anchor;
    m_SplatMaterials = splatMaterials;
    m_SplatMaterialCount = splatMaterialCount;
    m_BaseMapMaterial = baseMapMaterial;
    m_Heightmap = HeightmapOf(m_TerrainData);
    if (!m_Patches.empty() && m_Heightmap != nullptr)
        RenderWalk(m_Patches.back());
    m_Camera = nullptr;
    m_Heightmap = nullptr;
}

void TerrainRenderer::RenderWalk(QuadTreeNode& patch)
{
    const int mode = patch.mode;
    const int previous = patch.previousMode;
    if (mode == QuadTreeNode::kDrawn)
    {
        // Must run before previousMode is overwritten at the end, since it uses that value to
        // recognise a newly drawn patch.
        UpdatePatch(patch);
        DrawPatch(patch);
        // The patch now replaces its finer descendants, whose vertex buffers go to the free list.
        // In the opposite case below, a patch that has just split gives up its own buffer before
        // its children are visited.
        if (previous == QuadTreeNode::kSplit)
            ReleaseDrawnDescendants(patch);
    }
    else if (mode == QuadTreeNode::kSplit)
    {
        if (previous == QuadTreeNode::kDrawn)
            ReleaseBuffers(patch);
        for (int c = 0; c < 4; ++c)
            RenderWalk(Child(patch, c));
    }
    else
    {
        if (previous == QuadTreeNode::kDrawn)
            ReleaseBuffers(patch);
        else if (previous == QuadTreeNode::kSplit)
            ReleaseDrawnDescendants(patch);
    }
    patch.previousMode = mode;
}

void TerrainRenderer::ReleaseDrawnDescendants(const QuadTreeNode& patch)
{
    if (patch.level == 0)
        return;
    for (int c = 0; c < 4; ++c)
    {
        QuadTreeNode& child = Child(patch, c);
        // Goes by previousMode because ClearDescendants has already reset the current modes; it
        // still tells which patches held buffers at the last render. Resetting it makes a patch
        // refill its vertices when it is drawn again.
        if (child.previousMode == QuadTreeNode::kDrawn)
            ReleaseBuffers(child);
        else if (child.previousMode == QuadTreeNode::kSplit)
            ReleaseDrawnDescendants(child);
        child.previousMode = QuadTreeNode::kNotDrawn;
    }
}

void TerrainRenderer::ReleaseBuffers(QuadTreeNode& patch)
{
    // The vertex buffer is recycled, not deleted. The index buffer is only forgotten, as
    // m_IndexBuffers owns it and other patches may share it.
    if (patch.vertexBuffer != nullptr)
        m_FreeVertexBuffers.push_back(patch.vertexBuffer);
    patch.indexBuffer = nullptr;
    patch.vertexBuffer = nullptr;
    patch.vertexStride = 0;
    patch.flags &= ~(QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty);
}

int TerrainRenderer::ComputeEdgeMask(const QuadTreeNode& patch)
{
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainRenderer* owner = nullptr;
        const QuadTreeNode* neighbor = NeighborPatch(patch, direction, owner);
        // A set bit means the neighbour is at the same level or finer, or that there is none, as
        // on an outer border. A clear bit means a coarser patch lies there, one level up once
        // levels are enforced. With only the left side coarser the mask is binary 1110, or 14.
        if (neighbor == nullptr || neighbor->mode != QuadTreeNode::kNotDrawn)
            mask |= 1 << direction;
    }
    return mask;
}

void TerrainRenderer::UpdatePatch(QuadTreeNode& patch)
{
    // A patch drawn last time keeps its vertices, unless its error is infinite, in which case its
    // bounds and vertices are renewed on every render. This only marks the work;
    // GetPatchVertexBuffer does the filling.
    if (patch.previousMode != QuadTreeNode::kDrawn ||
        patch.maxError == std::numeric_limits<float>::infinity())
    {
        patch.localBounds = m_Heightmap->GetBounds(patch.x, patch.y, patch.level);
        patch.flags |= QuadTreeNode::kVerticesDirty;
    }
    const int mask = ComputeEdgeMask(patch);
    if (mask != patch.edgeMask)
    {
        patch.edgeMask = mask;
        patch.flags |= QuadTreeNode::kIndicesDirty;
    }
}

void TerrainRenderer::DrawPatch(QuadTreeNode& patch)
{
    const bool near = (patch.flags & QuadTreeNode::kNear) != 0;
    // Far patches treat the single base map member as an array of one, so both cases share the
    // loop. A near patch with 2 splat materials emits 2 renderers over the same geometry.
    Material* const* materials = near ? m_SplatMaterials : &m_BaseMapMaterial;
    const int count = near ? m_SplatMaterialCount : 1;
    for (int i = 0; i < count; ++i)
    {
        QuadTreeNodeRenderer* renderer = QuadTreeNodeRenderer::Create();
        if (renderer == nullptr)
            return;
        renderer->InitializeTranslated(m_Position, patch.localBounds, PPtr<Material>(materials[i]),
                                       m_Layer, m_CastShadows ? 2 : 0, true);
        renderer->Setup(this, &patch, m_ReflectionProbeUsage,
                        m_ReflectionProbeUsage > 0 ? m_Anchor : nullptr);
        for (int slot = 0; slot < 2; ++slot)
            renderer->SetLightmap(m_LightmapIndex[slot], m_LightmapST[slot], slot);
        AddIntermediateRenderer(*renderer, m_Camera);
    }
}

VertexBuffer* TerrainRenderer::GetPatchVertexBuffer(int x, int y, int level, uint32_t& stride,
                                                    uint32_t& vertexCount)
{
    GfxDevice& device = GetGfxDevice();
    VertexBuffer* buffer = nullptr;
    if (!m_FreeVertexBuffers.empty())
    {
        // Taken from the front, so the buffer released longest ago is reused first. The caller
        // holds it from here until it comes back through ReturnVertexBuffer or ReleaseBuffers.
        buffer = m_FreeVertexBuffers[0];
        m_FreeVertexBuffers.erase(m_FreeVertexBuffers.begin());
    }
    else
        buffer = device.CreateVertexBuffer();

    const size_t bytes = size_t(kPatchVertexStride) * kPatchVertexCount;
    dynamic_array<uint8_t> vertices(kMemTempAlloc);
    // 289 vertices of 32 bytes make 9248 bytes. They start zeroed, so without a heightmap every
    // vertex lies at the origin and the upload still has defined contents.
    vertices.resize_initialized(bytes, 0);
    uint8_t* block = vertices.data();
    if (const Heightmap* heightmap = HeightmapOf(m_TerrainData))
        heightmap->FillPatchVertices(reinterpret_cast<Vector3f*>(block), kPatchVertexStride,
                                     reinterpret_cast<Vector3f*>(block + 12), kPatchVertexStride,
                                     reinterpret_cast<Vector2f*>(block + 24), kPatchVertexStride, x,
                                     y, level, this);
    device.UpdateVertexBuffer(buffer, 0, 1, bytes, block, 0);
    stride = kPatchVertexStride;
    vertexCount = kPatchVertexCount;
    return buffer;
}

void TerrainRenderer::ReturnVertexBuffer(VertexBuffer* buffer)
{
    // The buffer must be non-null and not already listed: a duplicate would be handed to two
    // patches and deleted twice by UnloadBuffers.
    m_FreeVertexBuffers.push_back(buffer);
}

IndexBuffer* TerrainRenderer::GetIndexBuffer(int edgeMask, uint32_t& indexCount)
{
    // Built on first use and kept until UnloadBuffers. Masking keeps the index within the 16
    // entries, so the initial edge mask of -1 selects entry 15.
    IndexBufferEntry& entry = m_IndexBuffers[edgeMask & (kEdgeMaskCount - 1)];
    if (entry.buffer == nullptr)
    {
        int stripLength = 0;
        const uint16_t* strip = GetPatchIndexStrip(uint32_t(edgeMask) & 15u, stripLength);
        dynamic_array<uint16_t> triangles(kMemTempAlloc);
        // The stored strip is expanded to a plain triangle list, so the count kept below is that
        // of the list and not the strip's length. Each index takes 2 bytes in the upload.
        if (stripLength > 0)
            AppendDestripified(strip, uint32_t(stripLength), triangles);
        GfxDevice& device = GetGfxDevice();
        entry.buffer = device.CreateIndexBuffer();
        device.UpdateIndexBuffer(entry.buffer, 0, 0, uint64_t(triangles.size()) * 2,
                                 triangles.data(), 0);
        entry.indexCount = int32_t(triangles.size());
    }
    indexCount = uint32_t(entry.indexCount);
    return entry.buffer;
}

VertexDeclaration* TerrainRenderer::GetVertexDeclaration(uint32_t channelMask)
{
    if (m_VertexFormat == nullptr)
        m_VertexFormat = GetMeshVertexFormatManager().GetFormat(m_Layout);
    return m_VertexFormat->GetVertexDeclaration(channelMask);
}

void TerrainRenderer::ReloadAll()
{
    for (QuadTreeNode& patch : m_Patches)
    {
        patch.mode = patch.previousMode = QuadTreeNode::kNotDrawn;
        // Has to come before the rebuild, which clears the table and with it the last pointers to
        // these vertex buffers. The free list and index buffers are kept for reuse.
        ReleaseBuffers(patch);
    }
    BuildPatchTable();
}

void TerrainRenderer::ReloadPrecomputedError()
{
    const Heightmap* heightmap = HeightmapOf(m_TerrainData);
    if (heightmap == nullptr)
        return;
    for (QuadTreeNode& patch : m_Patches)
    {
        // Uses the coordinates already in the table, so it suits changed errors on an unchanged
        // patch layout; a resized heightmap needs ReloadAll. Modes follow the new errors at the
        // next LOD pass.
        patch.maxError = heightmap->GetMaximumHeightError(patch.x, patch.y, patch.level);
        patch.flags |= QuadTreeNode::kVerticesDirty;
    }
}

void TerrainRenderer::UnloadBuffers()
{
    GfxDevice& device = GetGfxDevice();
    for (QuadTreeNode& patch : m_Patches)
    {
        ReleaseBuffers(patch);
        // Set after ReleaseBuffers, which clears both flags. previousMode is kept, so without
        // these marks UpdatePatch could take a still drawn patch as up to date.
        patch.flags |= QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
    }
    // By now the list also holds the buffers the patches had, so this one loop deletes them all.
    for (VertexBuffer* buffer : m_FreeVertexBuffers)
        device.DeleteVertexBuffer(buffer);
    m_FreeVertexBuffers.clear();
    for (IndexBufferEntry& entry : m_IndexBuffers)
    {
        if (entry.buffer != nullptr)
            device.DeleteIndexBuffer(entry.buffer);
        entry = IndexBufferEntry();
    }
    // Only the cached pointer is dropped; the format came from the shared format manager and is
    // fetched again on demand.
    m_VertexFormat = nullptr;
}
