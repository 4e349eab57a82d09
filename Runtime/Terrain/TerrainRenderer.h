#pragma once
// TerrainRenderer: draws the heightmap of one terrain for one camera. A quad
// tree of 17 × 17-vertex patches (every level, in patch-index order) levelled
// each frame by screen error, with adjacent drawn patches at most one level
// apart (across adjacent terrains too), emitting one QuadTreeNodeRenderer per
// drawn patch and material. It owns the drawn patches' vertex buffers
// (recycled through a free list) and 16 index buffers, one per edge mask.
// Per frame: ComputeLOD, then EnforceNeighborLevels for every terrain of the
// pass, then Render. Main thread only.

#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Camera;
class Heightmap;
class Material;
class MeshVertexFormat;
class TerrainData;
class Transform;
class VertexDeclaration;

// One patch of the quad tree.
struct QuadTreeNode
{
    enum Mode
    {
        kNotDrawn = 0,  // covered by a drawn ancestor, or not visited
        kSplit = 1,     // its four children decide
        kDrawn = 2,
    };
    enum Flags : uint8_t
    {
        kNear = 1,  // within the splat distance: drawn with the splat materials
        kVerticesDirty = 2,
        kIndicesDirty = 4,
    };

    // What the walks read first, together in the first cache line.
    int32_t x = 0;
    int32_t y = 0;
    int32_t level = 0;
    int32_t mode = kNotDrawn;
    int32_t previousMode = kNotDrawn;
    float maxError = 1.0f;
    AABB worldBounds;
    uint8_t flags = 0;
    int32_t edgeMask = -1;  // the mask of the index buffer in use; -1 none yet

    IndexBuffer* indexBuffer = nullptr;    // shared, not owned
    VertexBuffer* vertexBuffer = nullptr;  // owned while assigned
    uint32_t vertexStride = 0;
    DrawBuffersRange range;
    AABB localBounds;
};

class TerrainRenderer
{
public:
    // The neighbours in stored order.
    enum Neighbor
    {
        kNeighborTop = 0,     // +Z
        kNeighborRight = 1,   // +X
        kNeighborBottom = 2,  // -Z
        kNeighborLeft = 3,    // -X
        kNeighborCount
    };
    // The directions of a patch's same-level neighbours (its edge-mask bits).
    enum Direction
    {
        kDirectionLeft = 0,   // x - 1
        kDirectionRight = 1,  // x + 1
        kDirectionUp = 2,     // y + 1
        kDirectionDown = 3,   // y - 1
    };
    enum
    {
        kPatchVertexCount = 17 * 17,
        kPatchVertexStride = 32,
        kPatchChannelMask = 0x1B,  // position, normal, both coordinates
        kEdgeMaskCount = 16,
    };

    explicit TerrainRenderer(PPtr<TerrainData> terrainData,
                             const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f));
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    // Any may be null; none is owned.
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right,
                      TerrainRenderer* bottom)
    {
        m_Neighbors[kNeighborLeft] = left;
        m_Neighbors[kNeighborTop] = top;
        m_Neighbors[kNeighborRight] = right;
        m_Neighbors[kNeighborBottom] = bottom;
    }
    TerrainRenderer* GetNeighbor(Neighbor which) const { return m_Neighbors[which]; }
    PPtr<TerrainData> GetTerrainData() const { return m_TerrainData; }
    const Vector3f& GetPosition() const { return m_Position; }
    int GetLevelCount() const { return m_Levels; }

    // Chooses the patch modes from the camera's position, field of view and
    // target height. A negative maximum LOD allows every level.
    void ComputeLOD(Camera& camera, int maximumLOD, float pixelError, float splatDistance);
    // The same from a view position and LOD scale (the distance at which an
    // error of 1 reaches the allowed pixel error).
    void ComputeLODFromView(const Vector3f& cameraPosition, float lodScale, int maximumLOD,
                            float splatDistance);
    // Splits patches until adjacent drawn patches differ by at most one level.
    void EnforceNeighborLevels();
    // Updates the drawn patches' buffers and emits their draws to the camera.
    void Render(Camera& camera, int layer, bool castShadows, int reflectionProbeUsage,
                Transform* anchor, Material* const* splatMaterials, int splatMaterialCount,
                Material* baseMapMaterial);

    // The patch (x, y, level), crossing into neighbours, or null.
    QuadTreeNode* FindPatch(int x, int y, int level);
    const dynamic_array<QuadTreeNode>& GetPatches() const { return m_Patches; }

    // Used by the patch draws: a filled vertex buffer for the patch (first
    // from the free list), a released one back into the list, the index
    // buffer of an edge mask, the patch vertex declaration.
    VertexBuffer* GetPatchVertexBuffer(int x, int y, int level, uint32_t& stride,
                                       uint32_t& vertexCount);
    void ReturnVertexBuffer(VertexBuffer* buffer);
    IndexBuffer* GetIndexBuffer(int edgeMask, uint32_t& indexCount);
    VertexDeclaration* GetVertexDeclaration(uint32_t channelMask);
    const dynamic_array<VertexBuffer*>& GetFreeVertexBuffers() const { return m_FreeVertexBuffers; }

    // Every patch to mode 0 with its buffers released, then the patch table
    // again from the terrain data.
    void ReloadAll();
    // Re-reads every patch's error and marks its vertices dirty.
    void ReloadPrecomputedError();
    // Releases every buffer (the patches' and the free ones) and the index
    // buffers; patches rebuild theirs on their next draw.
    void UnloadBuffers();

    void SetLightmapIndex(int which, uint16_t index) { m_LightmapIndex[which] = index; }
    uint16_t GetLightmapIndex(int which) const { return m_LightmapIndex[which]; }
    void SetLightmapST(int which, const Vector4f& scaleOffset)
    {
        m_LightmapST[which] = scaleOffset;
    }
    const Vector4f& GetLightmapST(int which) const { return m_LightmapST[which]; }

private:
    void BuildPatchTable();
    QuadTreeNode* PatchAt(int x, int y, int level);
    // Children 0 (2x, 2y), 1 (2x + 1, 2y), 2 (2x, 2y + 1), 3 (2x + 1, 2y + 1).
    QuadTreeNode& Child(const QuadTreeNode& patch, int which);
    // FindPatch, also giving the renderer that holds the patch.
    QuadTreeNode* FindPatch(int x, int y, int level, TerrainRenderer*& owner);
    QuadTreeNode* NeighborPatch(const QuadTreeNode& patch, int direction, TerrainRenderer*& owner);
    void SetDrawn(QuadTreeNode& patch);
    void SetDrawn(QuadTreeNode& patch, float distanceSq);
    void ClearDescendants(const QuadTreeNode& patch);
    void LODWalk(QuadTreeNode& patch);
    void NeighborWalk(QuadTreeNode& patch);
    void EnforceAround(const QuadTreeNode& patch);
    void ForceSplit(QuadTreeNode& patch);
    void RenderWalk(QuadTreeNode& patch);
    void ReleaseDrawnDescendants(const QuadTreeNode& patch);
    void ReleaseBuffers(QuadTreeNode& patch);
    void UpdatePatch(QuadTreeNode& patch);
    void DrawPatch(QuadTreeNode& patch);
    int ComputeEdgeMask(const QuadTreeNode& patch);

    TerrainRenderer* m_Neighbors[kNeighborCount] = {};
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};
    int m_Levels = 0;
    dynamic_array<QuadTreeNode> m_Patches;
    size_t m_LevelOffsets[16 + 1] = {};  // index of each level's first patch
    Vector3f m_Position;

    // Per render.
    bool m_CastShadows = false;
    Vector3f m_CameraPosition{0.0f, 0.0f, 0.0f};
    int m_FinestLevel = 0;
    float m_LODScale = 1.0f;
    float m_SplatDistanceSq = 0.0f;
    int m_Layer = 0;
    Camera* m_Camera = nullptr;
    const Heightmap* m_Heightmap = nullptr;
    Material* m_BaseMapMaterial = nullptr;
    Material* const* m_SplatMaterials = nullptr;
    int m_SplatMaterialCount = 0;
    int m_ReflectionProbeUsage = 0;
    Transform* m_Anchor = nullptr;

    PPtr<TerrainData> m_TerrainData;
    Vector4f m_LightmapST[2] = {Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)};
    uint16_t m_LightmapIndex[2] = {0xFFFF, 0xFFFF};

    dynamic_array<VertexBuffer*> m_FreeVertexBuffers;
    struct IndexBufferEntry
    {
        int32_t indexCount = 0;
        IndexBuffer* buffer = nullptr;
    };
    IndexBufferEntry m_IndexBuffers[kEdgeMaskCount];
    VertexChannelsLayout m_Layout;
    MeshVertexFormat* m_VertexFormat = nullptr;
};
