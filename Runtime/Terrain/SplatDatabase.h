#pragma once
// SplatDatabase: the texture layers of a terrain data asset, with their
// blend-weight textures (texture k holds the weights of layers 4k to 4k + 3 in
// its r, g, b, a), and the two textures baked from them for distant terrain:
// the base map (the layers' colours blended, smoothness in alpha) and the
// metallic/specular map. The bake may run on the loading thread, which leaves
// both textures without instance IDs for the main thread to finish.

#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/TrimmedVector.h"

class TerrainData;
class Texture2D;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize{15.0f, 15.0f};
    Vector2f tileOffset{0.0f, 0.0f};
    Vector4f specularMetallic{0.0f, 0.0f, 0.0f, 0.0f};
    float smoothness = 0.0f;

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    TerrainData* GetTerrainData() const { return m_TerrainData; }

    // Makes the control textures that are missing: one per four layers, the
    // first covered by layer 0, the others zero.
    void EnsureAlphaTextures();
    // Bakes both textures. Threaded: on the loading thread, stopping when a
    // texture cannot be found there yet, and leaving the result unfinished.
    void GenerateBaseMap(bool threaded);
    void AfterLoadThreaded() { GenerateBaseMap(true); }
    // Main thread after loading: the control textures, then the bake (or
    // finishing the loading thread's).
    void AfterLoad();
    void UpdateBaseMapIfDirty();
    // Baked again first when made for another colour space. Null until
    // finished.
    Texture2D* GetBaseMap();
    Texture2D* GetMetallicSpecularMap() const;
    Texture2D* GetAlphaTexture(int index) const;
    void SetMaterialRequiresMetallic(bool required);
    void SetMaterialRequiresSmoothness(bool required);
    bool IsBaseMapDirty() const { return m_BaseMapDirty; }
    void DestroyTextures();

    TrimmedVector<SplatPrototype, kMemTerrain> m_Splats;
    TrimmedVector<PPtr<Texture2D>, kMemTerrain> m_AlphaTextures;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    // The colour space (0 gamma, 1 linear) the base map was last made in; -1 never.
    int m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;

    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    // Gives both baked textures instance IDs when they have none, and uploads them.
    void FinishBaseMap();
    int OwnerID() const;

    Texture2D* m_BaseMap = nullptr;
    Texture2D* m_MetallicMap = nullptr;
    TerrainData* m_TerrainData;
    bool m_BaseMapDirty = true;
};
