#pragma once
// The true ground height under a point, from the height meshes and terrains
// that navigation data was baked on: the highest surface just below a start a
// little above the point. The arrays belong to the navigation data; the query
// points at them from registration until the surface is removed.

#include <map>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/PPtr.h"

// A node of a height mesh's bounding-volume tree, depth first: i >= 0 is a
// leaf over triangles i .. i + n - 1; i < 0 an inner node spanning -i nodes.
struct HeightMeshBVNode
{
    static const char* GetTypeString() { return "HeightMeshBVNode"; }
    // Defined where the navigation data asset is stored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Vector3f min;
    Vector3f max;
    int i;
    int n;
};

struct HeightMeshData
{
    static const char* GetTypeString() { return "HeightMeshData"; }
    // Defined where the navigation data asset is stored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    dynamic_array<Vector3f> m_Vertices{kMemDynamicArray};
    dynamic_array<int> m_Indices{kMemDynamicArray};  // three per triangle
    AABB m_Bounds;
    dynamic_array<HeightMeshBVNode> m_Nodes{kMemDynamicArray};
};

struct HeightmapData
{
    static const char* GetTypeString() { return "HeightmapData"; }
    // Defined where the navigation data asset is stored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Vector3f position;  // the terrain's world position
    PPtr<Object> terrainData;
};

class HeightMeshQuery
{
public:
    HeightMeshQuery() = default;
    virtual ~HeightMeshQuery() = default;

    void Init(float verticalOffset, float sampleHalfSize);
    // Registers (or replaces) a surface's data when either array holds
    // anything. A height mesh whose indices or tree point outside its arrays is
    // left out; the surface's other data still counts.
    void AddHeightData(int surfaceId, const std::vector<HeightMeshData>* heightMeshes,
                       const std::vector<HeightmapData>* heightmaps);
    void RemoveHeightData(int surfaceId);
    bool HasHeightData() const { return !m_Surfaces.empty(); }

    // True with position.y set to the ground height; false and position
    // unchanged when nothing lies below.
    bool SetPositionHeight(Vector3f& position) const;

    float GetVerticalOffset() const { return m_VerticalOffset; }
    float GetSampleHalfSize() const { return m_SampleHalfSize; }

private:
    struct Surface
    {
        const std::vector<HeightMeshData>* heightMeshes;
        const std::vector<HeightmapData>* heightmaps;
        std::vector<bool> usable;  // per height mesh
    };

    bool GetHeightMeshHeight(const Vector3f& q, float& height) const;
    bool GetTerrainHeight(const Vector3f& q, float& height) const;
    void SampleTriangle(const HeightMeshData& mesh, int triangle, const Vector3f& q,
                        float& best) const;

    std::map<int, Surface> m_Surfaces;
    float m_VerticalOffset = 0.0f;
    float m_SampleHalfSize = 0.001f;
};

// Checks a height mesh before use: every index within the vertices, every
// leaf within the triangles and every inner node's span within the nodes left.
bool IsHeightMeshUsable(const HeightMeshData& mesh);
