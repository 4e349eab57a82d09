#pragma once
// DetailDatabase: the detail (grass and small mesh) layers of a terrain data
// asset, their density patches and placement settings. Its stored record also
// holds the tree database's arrays. At run time each prototype becomes a small
// source mesh (a quad for a texture, or its object's mesh) whose coordinates
// point into one atlas of the prototypes' textures, and a patch becomes one
// mesh per render mode holding every instance on it, placed by a generator
// seeded from the patch and cell, so that a rebuilt mesh is the same.

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/TrimmedVector.h"

class GameObject;
class Mesh;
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
    bool dirty = false;  // the renderer drops the patch's cached meshes

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum DetailRenderMode
{
    kDetailBillboardGrass = 0,  // a quad that faces the camera, grown in the vertex shader
    kDetailVertexLit = 1,
    kDetailGrass = 2,  // waves in the wind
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

    // The source mesh the refresh makes, its coordinates inside the atlas;
    // empty for a prototype that cannot be drawn.
    dynamic_array<Vector3f> vertices{kMemTerrain};
    dynamic_array<Vector3f> normals{kMemTerrain};
    dynamic_array<Vector2f> uvs{kMemTerrain};
    dynamic_array<ColorRGBA32> colors{kMemTerrain};
    dynamic_array<uint16_t> triangles{kMemTerrain};

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The detail placement's generator: xorshift-128 on 32-bit words.
struct DetailRandom
{
    uint32_t x = 0, y = 0, z = 0, w = 0;

    void Seed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // In [0, 1): the low 23 bits times one unit above 2^-23.
    float Fraction();
};

class DetailDatabase
{
public:
    // A patch mesh holds at most this many vertices, so 16-bit indices reach them all.
    static constexpr int kMaxPatchVertices = 50000;

    DetailDatabase(TerrainData* owner, TreeDatabase* treeDatabase);
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    TreeDatabase* GetTreeDatabase() const { return m_TreeDatabase; }

    // Loading thread: packs the atlas from the preload textures when every
    // one of them is there already.
    void PrepareAtlasThreaded();
    // Main thread: the prototypes' source meshes, then the atlas (finished
    // from the loading thread's, or packed).
    void SetupPrototypesAndAtlas();
    void RefreshIfDirty();
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }
    Texture2D* GetAtlasTexture() const { return m_AtlasTexture; }
    void DestroyAtlasTexture();
    // Removes the layers of every patch that name no prototype, each removed
    // index reported once.
    void RemoveInvalidLayers();
    bool IsPatchEmpty(int x, int y) const;
    bool IsPatchDirty(int x, int y) const;
    // The mesh (hidden, the caller's) of every instance of the patch drawn in
    // the mode; null when there would be nothing to draw.
    Mesh* CreatePatchMesh(int x, int y, int renderMode, const Vector3f& terrainSize, float density);
    // The ordered-dither threshold of a cell: (B[cy % 8][cx % 8] + 0.5) / 64
    // with B the 8 × 8 Bayer matrix.
    static float DitherThreshold(int cx, int cy);
    // After reading: patches that do not fit the patch count and samples are
    // reported (once) and read as empty, a patch array of the wrong size as none.
    void CheckStoredPatches();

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
    // The patch at (x, y) when its counts fill a block per layer, else null.
    const DetailPatch* FindIntactPatch(int x, int y) const;
    void RefreshPrototypes(dynamic_array<Texture2D*>& textures);
    void MapCoordinates(const Rectf* rects, size_t count);
    int OwnerID() const;

    TerrainData* m_TerrainData;
    TreeDatabase* m_TreeDatabase;
    Texture2D* m_AtlasTexture = nullptr;
    // One per preload texture, from the loading thread's packing until the
    // main thread finishes the atlas.
    dynamic_array<Rectf> m_PreloadRects{kMemTerrain};
    DetailRandom m_Random;
    bool m_PrototypesDirty = true;
};
