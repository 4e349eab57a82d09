// Stored terrain data over untrusted bytes. The first byte picks the reader
// (value % 3: 0 native, 1 byte-swapped, 2 matched against the class's own type
// tree); the rest is the stored form. Whatever the bytes, what the terrain data
// writes reads back into one that writes the same bytes, and the heightmap's
// queries stay inside its arrays: a heightmap whose sizes do not fit together
// reads as empty.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

namespace
{
void Query(const Heightmap& heightmap)
{
    const int levels = heightmap.GetLevels();
    if (!heightmap.IsEmpty() && heightmap.GetWidth() != (16 << levels) + 1)
        __builtin_trap();
    for (int level = 0; level <= levels && !heightmap.IsEmpty(); ++level)
    {
        const int last = (1 << (levels - level)) - 1;
        (void)heightmap.GetBounds(last, last, level);
        (void)heightmap.GetMaximumHeightError(last, 0, level);
    }
    (void)heightmap.GetHeight(-1, heightmap.GetLength());
    (void)heightmap.GetInterpolatedHeight(1.0f, 0.5f);
    (void)heightmap.GetInterpolatedNormal(0.25f, 1.0f);
    std::vector<Vector3f> positions(289), normals(289);
    std::vector<Vector2f> uvs(289);
    heightmap.FillPatchVertices(positions.data(), sizeof(Vector3f), normals.data(),
                                sizeof(Vector3f), uvs.data(), sizeof(Vector2f), 0, 0, levels,
                                nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    TerrainData* terrain = FuzzNewObject<TerrainData>();
    FuzzReadObject(data[0] % 3, data + 1, size - 1, *terrain, &FuzzNewObject<TerrainData>);
    FuzzCheckRoundTrip(*terrain);
    Query(terrain->GetHeightmap());
    DestroySingleObject(terrain);
    return 0;
}

// A valid heightmap of one level, a damaged one whose error array is short,
// and an empty one, in each reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    using namespace terraintest;
    const StoredHeightmap valid = MakeHeightmap(1, [](int x, int y) { return int16_t(x * y); });
    StoredHeightmap damaged = valid;
    damaged.errors.resize(2);
    const struct
    {
        const char* name;
        StoredHeightmap heightmap;
    } forms[] = {{"valid", valid}, {"damaged", damaged}, {"empty", StoredHeightmap()}};
    FuzzSeeds seeds;
    for (const auto& form : forms)
    {
        const std::string name = form.name;
        seeds.push_back({name + "-native", FuzzJoin({0}, TerrainBytes(form.heightmap))});
        seeds.push_back(
            {name + "-swapped", FuzzJoin({1}, TerrainBytes(form.heightmap, "ground", true))});
        seeds.push_back({name + "-type-tree", FuzzJoin({2}, TerrainBytes(form.heightmap))});
    }
    return seeds;
}
