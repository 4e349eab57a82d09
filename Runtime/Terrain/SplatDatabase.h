#pragma once
// SplatDatabase: the texture layers of a terrain data asset, with their
// blend-weight textures (texture k holds the weights of layers 4k to 4k + 3 in
// its r, g, b, a) and the settings of the generated base map. So far its
// stored record.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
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
    TerrainData* m_TerrainData;
};
