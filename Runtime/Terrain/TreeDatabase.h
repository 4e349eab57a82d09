#pragma once
// TreeDatabase: the tree kinds of a terrain data asset and every placed tree.
// Both arrays are stored inside the detail database's record
// (DetailDatabase::Transfer). After loading, each kind gets the record the
// tree renderers draw it from: a single mesh with private copies of its
// materials and of billboard variants of them, or a LOD group; its bounds and
// the sizes its billboards take.

#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/TrimmedVector.h"

class BillboardRenderer;
class GameObject;
class LODGroup;
class Material;
class Mesh;
class TerrainData;

struct TreeInstance
{
    // Within the terrain, each coordinate a fraction (0 to 1) of its size.
    Vector3f position{0.0f, 0.0f, 0.0f};
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    float rotation = 0.0f;  // radians
    ColorRGBA32 color{0, 0, 0, 0};
    ColorRGBA32 lightmapColor{0, 0, 0, 0};
    int index = 0;  // into the tree prototypes
    // Not stored: the squared horizontal distance from the camera of the last tree pass.
    float cameraDistanceSq = 0.0f;

    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct TreePrototype
{
    PPtr<GameObject> prefab;
    float bendFactor = 1.0f;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum class TreeKind : int32_t
{
    None = 0,      // cannot be drawn
    MeshTree = 1,  // one mesh with soft-occlusion materials
    LODTree = 2,   // a LOD group, drawn through the LOD selection
};

// What the renderers draw a tree kind with. The material arrays hold one
// entry per material slot of a mesh tree; their copies belong to the database
// and the arrays stay where they are until the next rebuild.
struct TreePrototypeData
{
    PPtr<GameObject> prefab;
    TreeKind kind = TreeKind::None;
    PPtr<LODGroup> lodGroup;
    PPtr<BillboardRenderer> billboardRenderer;  // of the last LOD level; 0 without one
    PPtr<Mesh> mesh;
    dynamic_array<float> halfOverCutoff{kMemTerrain};
    dynamic_array<Material*> materials{kMemTerrain};
    dynamic_array<ColorRGBA> colors{kMemTerrain};
    dynamic_array<Material*> billboardMaterials{kMemTerrain};
    float treeHeight = 1.0f;  // 2 × bounds extent y
    float treeTop = 1.0f;     // bounds centre y + extent y
    float treeWidth = 1.0f;   // 1.9 × the farthest horizontal corner from the origin
    float aspect = 1.0f;      // treeWidth / treeHeight
    AABB bounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};  // the prefab's own space
    float bendFactor = 0.0f;
};

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    TerrainData* GetTerrainData() const { return m_TerrainData; }

    // A record per prototype, made afresh; then the owner's users are told
    // of everything.
    void RebuildPrototypeData();
    // Clamps every position into 0..1 and removes the trees of a prototype
    // index out of range, each such index reported once.
    void RemoveInvalidInstances();
    // Destroys every material copy; the records stay.
    void ReleaseMaterials();
    // Scaled by the instance, and turned by its rotation for LOD trees alone.
    static Matrix4x4f BuildInstanceMatrix(const TreePrototypeData& record,
                                          const Vector3f& worldPosition,
                                          const TreeInstance& instance);
    const std::vector<TreePrototypeData>& GetPrototypeData() const { return m_PrototypeData; }

    TrimmedVector<TreePrototype, kMemTerrain> m_TreePrototypes;
    TrimmedVector<TreeInstance, kMemTerrain> m_Instances;

private:
    bool SetUpPrototype(TreePrototypeData& record, const TreePrototype& prototype);
    int OwnerID() const;

    TerrainData* m_TerrainData;
    std::vector<TreePrototypeData> m_PrototypeData;
};
