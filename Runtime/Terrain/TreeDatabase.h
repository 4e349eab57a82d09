#pragma once
// TreeDatabase: the tree kinds of a terrain data asset and every placed tree.
// Both arrays are stored inside the detail database's record
// (DetailDatabase::Transfer). So far the stored records.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TrimmedVector.h"

class GameObject;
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

class TreeDatabase
{
public:
    explicit TreeDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    TerrainData* GetTerrainData() const { return m_TerrainData; }

    TrimmedVector<TreePrototype, kMemTerrain> m_TreePrototypes;
    TrimmedVector<TreeInstance, kMemTerrain> m_Instances;

private:
    TerrainData* m_TerrainData;
};
