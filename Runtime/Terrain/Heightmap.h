#pragma once
// Heightmap: the height field of one terrain data asset. A square grid of
// 16-bit samples (0 to 32766 for 0 to scale.y) with a world scale, and a quad
// tree of patches of 16 × 16 sample intervals with a stored error and height
// range each, answering the height, normal, bounds and patch-vertex queries of
// the terrain, and the physics height field its colliders share.
//
// Patches: level 0 is the finest; level l has 1 << (levels - l) patches along
// each axis and patch (x, y, l) has index offset(l) + x + (y << (levels - l)),
// offset(l) being the patch count of the levels below l. A read heightmap is
// checked (CheckStoredData): a stored one that does not satisfy width = height
// = (16 << levels) + 1 and the per-patch array sizes is reported and read as
// empty (no patches, every height 0).

#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Mesh/MeshUserList.h"

class TerrainData;
class TerrainRenderer;

// A user of the physics height field (a terrain collider): asked to make its
// physics shape again on the new height field.
class HeightmapUser
{
public:
    virtual void RecreateHeightFieldShape() = 0;

protected:
    ~HeightmapUser() = default;
};
using HeightmapUserNode = MeshUserNodeOf<HeightmapUser>;
using HeightmapUserList = MeshUserListOf<HeightmapUser>;

class Heightmap
{
public:
    enum
    {
        kPatchSize = 16,           // sample intervals along a finest patch
        kPatchVertices = 17,       // vertices along a patch
        kMaxHeightSample = 32766,  // the sample value of the full height scale.y
        kMaxLevels = 16,           // stored levels are below this
    };

    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;
    virtual void EmptyVirtualHook() {}

    TerrainData* GetOwner() const { return m_Owner; }
    int GetWidth() const { return m_Width; }    // samples along X
    int GetLength() const { return m_Height; }  // samples along Z (the stored m_Height)
    int GetLevels() const { return m_Levels; }
    float GetThickness() const { return m_Thickness; }
    const Vector3f& GetScale() const { return m_Scale; }
    const dynamic_array<int16_t>& GetHeights() const { return m_Heights; }
    // Whether there are no samples (never read, or read damaged).
    bool IsEmpty() const { return m_Heights.empty(); }

    int GetPatchIndex(int x, int y, int level) const;
    float GetMaximumHeightError(int x, int y, int level) const;
    // The patch's box relative to the terrain's origin; the root patch without
    // arguments. A zero box when the heightmap is empty.
    AABB GetBounds(int x, int y, int level) const;
    AABB GetBounds() const { return GetBounds(0, 0, m_Levels); }
    // The terrain's extent: (scale.x × (width − 1), scale.y, scale.z × (height − 1)).
    Vector3f GetSize() const;

    // World height of a sample, its indices clamped into the grid; 0 when empty.
    float GetHeight(int x, int y) const;
    // Indices outside the grid read the adjacent terrain's samples when the
    // renderer has a neighbour there with terrain data.
    float GetHeightRespectingNeighbors(int x, int y, const TerrainRenderer* renderer) const;
    Vector3f CalculateNormalSobel(int x, int y) const;
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int y,
                                                     const TerrainRenderer* renderer) const;
    // u and v are fractions (0 to 1) across the terrain.
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;

    // The 17 × 17 vertices of a patch, vertex i × 17 + j for i along X (outer)
    // and j along Z, each output its own byte stride apart.
    void FillPatchVertices(Vector3f* positions, int positionStride, Vector3f* normals,
                           int normalStride, Vector2f* uvs, int uvStride, int x, int y, int level,
                           const TerrainRenderer* renderer) const;

    // The physics height field, made first when there is none (null without a
    // physics module, or when the kit refuses it).
    void* GetHeightField();
    // Releases the height field and makes a new one from the samples; does
    // nothing without a physics module.
    void CreateHeightField();
    // CreateHeightField, then every user makes its shape again.
    void UpdatePhysics();
    // Users link and unlink their own nodes.
    HeightmapUserList& GetUsers() { return m_Users; }

    // Reports (with the owner as context) and empties a read heightmap whose
    // sizes do not fit together; answers whether it was kept.
    bool CheckStoredData();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "Heightmap"; }

private:
    float SampleHeight(int x, int y) const;
    void Clear();
    void ReleaseHeightField();

    TerrainData* m_Owner;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    HeightmapUserList m_Users;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    float m_Thickness = 1.0f;
    Vector3f m_Scale{1.0f, 1.0f, 1.0f};
    void* m_HeightField = nullptr;
    // The kit's release that came with the field, for a field that outlives
    // the physics module; null when the module gave none.
    void (*m_ReleaseHeightField)(void*) = nullptr;
};
