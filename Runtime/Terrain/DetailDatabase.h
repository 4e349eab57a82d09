#pragma once
// DetailDatabase: the detail (grass and small mesh) layers of a terrain data
// asset, their density patches and placement settings. Its stored record also
// holds the tree database's arrays. So far its stored records.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/TrimmedVector.h"
#include "Runtime/Utilities/DynamicArray.h"

class GameObject;
class TerrainData;
class Texture2D;
class TreeDatabase;

// Patch (x, y) of the detail database; for the i-th entry of layerIndices a
// block of S × S object counts (S = m_PatchSamples) starts at byte i × S × S of
// numberOfObjects.
struct DetailPatch
{
    AABB bounds{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};
    dynamic_array<uint8_t> layerIndices{kMemTerrain};
    dynamic_array<uint8_t> numberOfObjects{kMemTerrain};

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct DetailPrototype
{
    PPtr<GameObject> prototype;        // whose mesh a mesh detail draws
    PPtr<Texture2D> prototypeTexture;  // the texture of a grass detail
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBA healthyColor{67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f};
    ColorRGBA dryColor{205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f};
    float lightmapFactor = 1.0f;
    int renderMode = 2;
    int usePrototypeMesh = 0;  // 1: the layer draws prototype's mesh

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TreeDatabase* treeDatabase)
        : m_TerrainData(owner), m_TreeDatabase(treeDatabase)
    {
    }
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    TreeDatabase* GetTreeDatabase() const { return m_TreeDatabase; }

    // m_PatchCount × m_PatchCount patches, patch (x, y) at x + y × m_PatchCount.
    TrimmedVector<DetailPatch, kMemTerrain> m_Patches;
    TrimmedVector<DetailPrototype, kMemTerrain> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    TrimmedVector<Vector3f, kMemTerrain> m_RandomRotations;
    ColorRGBA m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    // The textures the detail texture atlas is built from while loading.
    TrimmedVector<PPtr<Texture2D>, kMemTerrain> m_PreloadTextureAtlasData;

    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
};
