/*
 * Builds terrain inputs for tests in two ways. Stored forms are composed as bytes: a heightmap is
 * computed with its patch errors and ranges, written after the name and the empty databases, and
 * can then be read into a new terrain data. Live objects such as textures, a tree prefab and a
 * wind asset are created directly and filled in through their own interfaces. Nothing here
 * destroys what it makes: the caller gets a pointer, or instance IDs appended to its list, to
 * clean up with.
 */
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

#include <algorithm>

#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/SpeedTreeWindAsset.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"

namespace terraintest
{
StoredHeightmap MakeHeightmap(int levels, const std::function<int16_t(int x, int y)>& sample,
                              const Vector3f& scale)
{
    StoredHeightmap h;
    h.levels = levels;
    // A side has 16 << levels cells plus one closing sample: 17 samples for level count 0, 65 for
    // 2.
    h.width = h.height = (16 << levels) + 1;
    h.scale = scale;
    h.heights.resize(size_t(h.width) * size_t(h.height));
    // x is the major index here. With 17 samples a side, sample (2, 3) lands at 2 * 17 + 3 = 37.
    for (int x = 0; x < h.width; ++x)
        for (int y = 0; y < h.height; ++y)
            h.heights[size_t(x) * size_t(h.height) + size_t(y)] = sample(x, y);
    // Patches go from the finest level to the single patch that covers everything, in rows of px
    // within py. With levels = 2 that is 16 + 4 + 1 = 21 patches, hence 21 errors and 42 range
    // values.
    for (int level = 0; level <= levels; ++level)
    {
        const int patches = 1 << (levels - level);
        const int span = 16 << level;
        for (int py = 0; py < patches; ++py)
            for (int px = 0; px < patches; ++px)
            {
                // Started at the opposite extremes of int16_t, so the first sample replaces both.
                int16_t low = 32767, high = -32768;
                // The upper bound is inclusive because neighbouring patches share their edge
                // samples: at level 0, patch 0 covers 0 to 16 and patch 1 covers 16 to 32. The
                // last patch ends exactly at width - 1.
                for (int x = px * span; x <= (px + 1) * span; ++x)
                    for (int y = py * span; y <= (py + 1) * span; ++y)
                    {
                        const int16_t s = h.heights[size_t(x) * size_t(h.height) + size_t(y)];
                        low = std::min(low, s);
                        high = std::max(high, s);
                    }
                h.errors.push_back(0.5f * float(level));
                // Ranges are stored as fractions of 32766, low before high: a sample of 16383
                // becomes 0.5.
                h.minMax.push_back(float(low) / 32766.0f);
                h.minMax.push_back(float(high) / 32766.0f);
            }
    }
    return h;
}

void WriteEmptySplats(ByteBuilder& b)
{
    // The two single bytes leave the position off a word boundary, so Align pads before the next
    // value is written.
    b.I32(0).I32(0).I32(512).I32(512).I32(-1).U8(1).U8(1).Align();
}

void WriteEmptyDetails(ByteBuilder& b)
{
    // Values carry no names in this form; each is identified by its position and width alone, so
    // the order of these calls is the format.
    b.I32(0).I32(0).I32(0).I32(8).I32(0);
    b.F32(0.7f).F32(0.6f).F32(0.5f).F32(0.0f);
    b.F32(0.5f).F32(0.5f).F32(0.5f);
    b.I32(0).I32(0).I32(0);
}

void WriteHeightmap(ByteBuilder& b, const StoredHeightmap& h)
{
    // Each array is preceded by its element count. For minMax that counts floats, not patches: a
    // heightmap of level count 0 writes 289 samples, 1 error and 2 range values.
    b.I32(int32_t(h.heights.size()));
    for (int16_t s : h.heights)
        b.U16(uint16_t(s));
    // The side is odd, so the sample count is odd too: 289 samples take 578 bytes, which is not a
    // multiple of four.
    b.Align();
    b.I32(int32_t(h.errors.size()));
    for (float e : h.errors)
        b.F32(e);
    b.I32(int32_t(h.minMax.size()));
    for (float m : h.minMax)
        b.F32(m);
    b.I32(h.width).I32(h.height).F32(h.thickness).I32(h.levels);
    b.F32(h.scale.x).F32(h.scale.y).F32(h.scale.z);
}

Bytes TerrainBytes(const StoredHeightmap& heightmap, const std::string& name, bool bigEndian)
{
    // The byte order is fixed once in the builder and applies to everything written through it
    // below.
    ByteBuilder b(bigEndian);
    b.String(name);
    WriteEmptySplats(b);
    WriteEmptyDetails(b);
    WriteHeightmap(b, heightmap);
    return b.Get();
}

TerrainData* NewTerrainData()
{
    return static_cast<TerrainData*>(
        CreateObjectFromClassID(ClassID(TerrainData), 0, kMemBaseObject, kCreateObjectDefault));
}

TerrainData* ReadTerrainData(const Bytes& bytes)
{
    TerrainData* data = NewTerrainData();
    ReadObjectFromBytes(bytes, *data);
    return data;
}

Texture2D* MakeTexture(int width, int height, int format, bool mips,
                       const std::function<ColorRGBA32(int level, int x, int y)>& texel, bool sRGB)
{
    auto* texture = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0, 1);
    texture->SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    // The level count comes from the texture itself, so one loop serves textures with and without
    // mips.
    for (int level = 0; level < texture->CountDataMipmaps(); ++level)
    {
        const int w = MipLevelSize(width, level), h = MipLevelSize(height, level);
        std::vector<ColorRGBA32> colors(size_t(w) * size_t(h));
        // Texels are stored row by row, with y as the major index, unlike the heightmap samples:
        // in a level 8 texels wide, (2, 1) lands at 10.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                colors[size_t(y) * size_t(w) + size_t(x)] = texel(level, x, y);
        texture->SetPixels32(level, colors.data(), int(colors.size()));
    }
    return texture;
}

Texture2D* MakeSolidTexture(int width, int height, ColorRGBA32 color, bool sRGB)
{
    // The colour is captured by value, and the level and position are ignored.
    return MakeTexture(
        width, height, kTexFormatRGBA32, false, [=](int, int, int) { return color; }, sRGB);
}

// The billboard shader precedes the bark shader that names it as a dependency, so it is already
// there when the second text is added.
const char* const kMeshTreeShaderTexts[3] = {
    "Shader \"Test/Tree Bark Billboard\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) }"
    " SubShader { Pass { } } }",
    "Shader \"Test/Tree Bark\" { Properties { _Color (\"Main\", Color) = (1,1,1,1) }"
    " SubShader { Pass { } } Dependency \"BillboardShader\" = \"Test/Tree Bark Billboard\" }",
    "Shader \"Hidden/TerrainEngine/BillboardTree\" { Properties { _MainTex (\"M\", 2D) = "
    "\"white\" {} } SubShader { Pass { } } }",
};

GameObject& MakeMeshTreePrefab(Material* material, const AABB& box, std::vector<int>& objects)
{
    auto* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    // The mesh's ID goes in before the prefab's, so a list destroyed from the back removes the
    // prefab before the mesh it uses.
    objects.push_back(mesh->GetInstanceID());
    // The third vertex repeats the first. The triangle has no area, but its bounds are exactly the
    // box, and RecalculateBounds works from these vertices.
    const Vector3f vertices[3] = {box.GetMin(), box.GetMax(), box.GetMin()};
    const int32_t triangle[3] = {0, 1, 2};
    mesh->SetVertices(vertices, 3);
    // The submesh has to exist before triangles are assigned to index 0.
    mesh->SetSubMeshCount(1, false);
    mesh->SetTrianglesChecked(triangle, 3, 0);
    mesh->RecalculateBounds();
    const char* components[] = {"Transform", "MeshFilter", "MeshRenderer"};
    GameObject& prefab = CreateGameObjectWithHideFlags("tree", false, 0, components, 3);
    prefab.SetIsPersistent(true);
    objects.push_back(prefab.GetInstanceID());
    static_cast<MeshFilter*>(prefab.QueryComponentDerivedFrom(ClassID(MeshFilter)))
        ->SetSharedMesh(mesh);
    auto* renderer =
        static_cast<MeshRenderer*>(prefab.QueryComponentDerivedFrom(ClassID(MeshRenderer)));
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(PPtr<Material>(material), 0);
    return prefab;
}

void PlantMeshTrees(TerrainData& data, GameObject& prefab, const std::vector<Vector3f>& positions,
                    float bendFactor)
{
    // The trees are written straight into the database's arrays, so the records derived from them
    // have to be rebuilt at the end.
    TreeDatabase& trees = data.GetTreeDatabase();
    TreePrototype prototype;
    prototype.prefab = PPtr<GameObject>(&prefab);
    prototype.bendFactor = bendFactor;
    trees.m_TreePrototypes.push_back(prototype);
    for (const Vector3f& position : positions)
    {
        TreeInstance instance;
        instance.position = position;
        instance.widthScale = instance.heightScale = 1.0f;
        instance.color = ColorRGBA32(255, 255, 255, 255);
        instance.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        // Refers to the prototype just added: with three prototypes the index is 2. A further call
        // appends another prototype, even for the same prefab, and leaves the indices of earlier
        // trees valid.
        instance.index = int(trees.m_TreePrototypes.size()) - 1;
        trees.m_Instances.push_back(instance);
    }
    trees.RebuildPrototypeData();
}

SpeedTreeWindAsset& MakeMovingWindAsset(std::vector<int>& objects)
{
    auto* asset = static_cast<SpeedTreeWindAsset*>(CreateObjectFromClassID(
        ClassID(SpeedTreeWindAsset), 0, kMemBaseObject, kCreateObjectDefault));
    objects.push_back(asset->GetInstanceID());
    // Each phase gets its own curve, rising along the samples and never zero: c = 1, i = 3 gives 2
    // * (1 + 3) = 8, and the smallest value is 1.
    for (int c = 0; c < kWindPhaseCount; ++c)
        for (int i = 0; i < kWindCurveSamples; ++i)
            asset->m_Wind.m_sParams.Oscillation[c][i] = float(c + 1) * (1.0f + float(i));
    asset->m_Wind.m_sParams.m_fStrengthResponse = 1.0f;
    asset->m_Wind.m_sParams.m_fDirectionResponse = 1.0f;
    // Called by hand because the asset was filled in here rather than loaded, and only after the
    // parameters are set.
    asset->OnAfterLoad(kDefaultAwakeFromLoad);
    return *asset;
}
}  // namespace terraintest
