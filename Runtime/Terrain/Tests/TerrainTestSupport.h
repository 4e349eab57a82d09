#pragma once
// Terrain data in tests, fuzz seeds and benchmarks: stored forms built value by
// value, heightmaps of any level count with samples from a function, and the
// terrain data read from them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector3.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"

class GameObject;
class Material;
class Shader;
class SpeedTreeWindAsset;
class TerrainData;
class Texture2D;
struct AABB;

namespace terraintest
{
struct StoredHeightmap
{
    std::vector<int16_t> heights;
    std::vector<float> errors;
    std::vector<float> minMax;
    int width = 0;
    int height = 0;
    float thickness = 1.0f;
    int levels = 0;
    Vector3f scale{1.0f, 1.0f, 1.0f};
};

// A valid heightmap: (16 << levels) + 1 samples a side, sample (x, y) from the
// function, each patch's stored range its samples' and its error 0.5 × level.
StoredHeightmap MakeHeightmap(int levels, const std::function<int16_t(int x, int y)>& sample,
                              const Vector3f& scale = Vector3f(1.0f, 1.0f, 1.0f));

// The stored forms of an empty splat and detail database, and of a heightmap.
void WriteEmptySplats(ByteBuilder& b);
void WriteEmptyDetails(ByteBuilder& b);
void WriteHeightmap(ByteBuilder& b, const StoredHeightmap& heightmap);
// A whole terrain data: the name, empty databases and the heightmap.
Bytes TerrainBytes(const StoredHeightmap& heightmap, const std::string& name = "ground",
                   bool bigEndian = false);

// A new terrain data, and one read (natively) from a stored form.
TerrainData* NewTerrainData();
TerrainData* ReadTerrainData(const Bytes& bytes);

// A readable texture (destroyed by the caller) whose every texel of mip level
// l is texel(l, x, y); the level's colour alone when texel is a plain colour.
Texture2D* MakeTexture(int width, int height, int format, bool mips,
                       const std::function<ColorRGBA32(int level, int x, int y)>& texel,
                       bool sRGB = false);
Texture2D* MakeSolidTexture(int width, int height, ColorRGBA32 color, bool sRGB = false);

// The texts of a mesh tree's shader (with its billboard variant) and of the
// terrain's billboard tree shader, in the order to add them.
extern const char* const kMeshTreeShaderTexts[3];
// A persistent prefab with a mesh filter (one triangle spanning the box) and
// a mesh renderer of the material; every object made goes into objects.
GameObject& MakeMeshTreePrefab(Material* material, const AABB& box, std::vector<int>& objects);
// A prototype of the prefab and one tree of scale 1 and white colours at each
// normalised position; then the prototype records are rebuilt.
void PlantMeshTrees(TerrainData& data, GameObject& prefab, const std::vector<Vector3f>& positions,
                    float bendFactor = 1.0f);
// A tree wind asset whose phases move with the wind, awake; its ID goes into
// objects.
SpeedTreeWindAsset& MakeMovingWindAsset(std::vector<int>& objects);
}  // namespace terraintest
