// The splat database's base map bake of four layers at 1024 × 1024, beside a
// hand-written loop that makes the same 16.16 fixed-point reads and byte blend
// from plain arrays; and a detail patch mesh at the 50,000-vertex cap, beside
// a plain loop that places the same instances (generator, heights, noise
// tints, corners) into preallocated arrays. Items are texels and vertices.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/SpeedTreeWind.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
// Two independent pairs of benchmarks share this code, each setting an engine call against a plain
// loop over the same inputs. For the base map, SplatScene builds textures from LayerTexel and
// ControlTexel, and the plain blend calls the same two functions to fill its arrays. For the
// detail mesh, both sides build a DetailScene, and the plain loop reads heights, normals and
// prototype values from it while writing into its own arrays. Scenes and arrays are made before
// the timed loops, so only the bake, the mesh and their plain counterparts are measured.
constexpr int kBaseMap = 1024;
constexpr int kAlphamap = 512;
constexpr int kLayers = 4;
constexpr int kLayerSide = 256;
constexpr float kTerrainSide = 512.0f;
constexpr float kTileSize = 32.0f;  // 16 tiles: 64 texels a tile, layer level 2 (64 × 64)

// A null device for the textures, once per process.
void EnsureDevice()
{
    // Static, so the address given to SetGfxDevice stays valid for the benchmarks that run later.
    // A device that is already set is kept.
    static NullGfxDevice device;
    if (!IsGfxDevice())
        SetGfxDevice(&device);
}

// The casts wrap modulo 256, which gives a repeating pattern: x = 255 in layer 3 at level 0 has
// red 1905, stored as 113. The level is part of red, so a mip level is not a filtered copy of the
// one above, and a reader of level 2 must pass level 2 here to get the same texels.
ColorRGBA32 LayerTexel(int layer, int level, int x, int y)
{
    return ColorRGBA32(uint8_t(x * 7 + layer * 40 + level), uint8_t(y * 5 + layer * 13),
                       uint8_t((x ^ y) + layer), uint8_t(200 + layer));
}

// Red, green and alpha always add up to 255, and blue comes on top with up to 127. At x = y = 256
// the weights are 127, 64, 63 and 64, together 318, so a blend of bright layers can pass 255 and
// needs its clamp.
ColorRGBA32 ControlTexel(int x, int y)
{
    const uint8_t a = uint8_t((x * 255) / kAlphamap), b = uint8_t((y * 255) / kAlphamap);
    const uint8_t c = uint8_t((255 - a) / 2);
    return ColorRGBA32(a, uint8_t(255 - a - c), b / 2, c);
}

// A terrain of four tiled layers under one control texture.
struct SplatScene
{
    SplatScene()
    {
        EnsureClassesRegistered();
        EnsureDevice();
        // A heightmap of level 0 has 16 cells a side, so 16 cells of 32 units make the 512 units
        // of kTerrainSide. The surface is flat, since the bake under test is about the layers.
        const Vector3f scale(kTerrainSide / 16.0f, 100.0f, kTerrainSide / 16.0f);
        data = terraintest::ReadTerrainData(terraintest::TerrainBytes(terraintest::MakeHeightmap(
            0, [](int, int) { return 0; }, scale)));
        SplatDatabase& splats = data->GetSplatDatabase();
        splats.m_BaseMapResolution = kBaseMap;
        splats.m_AlphamapResolution = kAlphamap;
        for (int k = 0; k < kLayers; ++k)
        {
            Texture2D* texture = terraintest::MakeTexture(
                kLayerSide, kLayerSide, kTexFormatRGBA32, true,
                [k](int level, int x, int y) { return LayerTexel(k, level, x, y); });
            textures.push_back(texture);
            SplatPrototype splat;
            splat.texture = PPtr<Texture2D>(texture);
            splat.tileSize = Vector2f(kTileSize, kTileSize);
            // A different offset per layer makes the layers start at different texels, so the
            // plain loop needs a separate position for each.
            splat.tileOffset = Vector2f(3.0f * float(k), 5.0f * float(k));
            splats.m_Splats.push_back(splat);
        }
        Texture2D* control =
            terraintest::MakeTexture(kAlphamap, kAlphamap, kTexFormatARGB32, false,
                                     [](int, int x, int y) { return ControlTexel(x, y); });
        textures.push_back(control);
        splats.m_AlphaTextures.emplace_back(control);
    }
    ~SplatScene()
    {
        // The terrain data goes first, because its splats and alpha textures refer to the textures
        // destroyed after it.
        DestroyObjectImmediate(data);
        for (Texture2D* texture : textures)
            DestroySingleObject(texture);
    }
    TerrainData* data;
    std::vector<Texture2D*> textures;
};

void BM_SplatGenerateBaseMap(benchmark::State& state)
{
    SplatScene scene;
    SplatDatabase& splats = scene.data->GetSplatDatabase();
    for (auto _ : state)
    {
        splats.GenerateBaseMap(false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBaseMap * kBaseMap);
}
BENCHMARK(BM_SplatGenerateBaseMap)->Unit(benchmark::kMillisecond);

// The same sampling and blend over plain arrays: the layers' level 2, the
// control weights interleaved per texel, every step and start as the bake
// computes them.
void BM_PlainBaseMapBlend(benchmark::State& state)
{
    // Level 2 of a 256-texel layer is 64 texels wide, which matches the 64 base map texels that
    // one tile covers, so one output texel steps over one layer texel.
    constexpr int level = 2, side = kLayerSide >> level;
    std::vector<std::vector<ColorRGBA32>> layers(kLayers);
    for (int k = 0; k < kLayers; ++k)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                layers[size_t(k)].push_back(LayerTexel(k, level, x, y));
    // The four weights of a texel lie side by side, so the inner loop finds layer k at w[k]
    // without a channel lookup.
    std::vector<uint8_t> weights(size_t(kAlphamap) * kAlphamap * kLayers);
    for (int y = 0; y < kAlphamap; ++y)
        for (int x = 0; x < kAlphamap; ++x)
        {
            const ColorRGBA32 c = ControlTexel(x, y);
            uint8_t* w = &weights[(size_t(y) * kAlphamap + size_t(x)) * kLayers];
            w[0] = c.r, w[1] = c.g, w[2] = c.b, w[3] = c.a;
        }
    const float tiles = kTerrainSide / kTileSize;
    // Positions are 16.16 fixed point, and the mask of 64 * 65536 - 1 wraps them at the tile's
    // edge: 63.5 + 1 becomes 0.5. This works only while side is a power of two, and it also keeps
    // the texel index below side.
    const uint32_t mask = uint32_t(side) * 65536u - 1u;
    // 16 tiles * 64 texels / 1024 output texels is 1.0, or 65536 in fixed point.
    const uint32_t step = uint32_t(tiles * float(side) / float(kBaseMap) * 65536.0f) & mask;
    uint32_t startX[kLayers], startY[kLayers];
    for (int k = 0; k < kLayers; ++k)
    {
        // The tile offset turned into layer texels: for k = 1, 16 * 3 / 512 * 64 = 6 texels in x,
        // and 10 in y. Half a step is added to reach the texel centre, for y here and for x at the
        // start of each row.
        startX[k] =
            uint32_t(tiles * 3.0f * float(k) / kTerrainSide * float(side) * 65536.0f) & mask;
        startY[k] =
            (uint32_t(tiles * 5.0f * float(k) / kTerrainSide * float(side) * 65536.0f) + step / 2) &
            mask;
    }
    std::vector<ColorRGBA32> out(size_t(kBaseMap) * kBaseMap);
    // 512 control texels over 1024 output texels give a step of 32768, or 0.5, so a control texel
    // serves a block of 2 × 2. The last position is 511.5, which still reads texel 511.
    const uint32_t controlStep = (uint32_t(kAlphamap) << 16) / uint32_t(kBaseMap);
    for (auto _ : state)
    {
        uint32_t posY[kLayers], posX[kLayers];
        // The row loop advances posY, so it is reset from startY to make every iteration bake the
        // same image.
        std::copy(startY, startY + kLayers, posY);
        ColorRGBA32* texel = out.data();
        uint32_t controlY = 0;
        for (int y = 0; y < kBaseMap; ++y, controlY += controlStep)
        {
            for (int k = 0; k < kLayers; ++k)
                posX[k] = (startX[k] + step / 2) & mask;
            const uint8_t* row = &weights[size_t(controlY >> 16) * kAlphamap * kLayers];
            uint32_t controlX = 0;
            for (int x = 0; x < kBaseMap; ++x, controlX += controlStep, ++texel)
            {
                const uint8_t* w = row + size_t(controlX >> 16) * kLayers;
                uint32_t r = 0, g = 0, b = 0, a = 0;
                for (int k = 0; k < kLayers; ++k)
                {
                    const ColorRGBA32 t =
                        layers[size_t(k)][size_t(posY[k] >> 16) * side + (posX[k] >> 16)];
                    posX[k] = (posX[k] + step) & mask;
                    // Each layer's product is cut to a byte scale before it is added, so the
                    // truncation happens per layer: 200 * 127 = 25400 gives 99. Shifting the
                    // finished sum instead could give a different result.
                    r += (t.r * uint32_t(w[k])) >> 8;
                    g += (t.g * uint32_t(w[k])) >> 8;
                    b += (t.b * uint32_t(w[k])) >> 8;
                    a += (t.a * uint32_t(w[k])) >> 8;
                }
                *texel = ColorRGBA32(uint8_t(std::min(r, 255u)), uint8_t(std::min(g, 255u)),
                                     uint8_t(std::min(b, 255u)), uint8_t(std::min(a, 255u)));
            }
            for (int k = 0; k < kLayers; ++k)
                posY[k] = (posY[k] + step) & mask;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBaseMap * kBaseMap);
}
BENCHMARK(BM_PlainBaseMapBlend)->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_SplatGenerateBaseMap", "BM_PlainBaseMapBlend");

// One patch of 8 × 8 cells of 255 billboard quads each: 16,320 counted, 12,500
// placed (50,000 vertices).
constexpr int kSamples = 8;
// The terrain has 4 × 4 patches, so with 8 cells a patch there are 32 detail cells along a side.
constexpr int kPatchCount = 4;

struct DetailScene
{
    DetailScene()
    {
        EnsureClassesRegistered();
        EnsureDevice();
        // 64 cells of 2 units make a terrain 128 units wide. It slopes in both directions, so
        // instances get different heights; the highest sample is 64 * 200 + 64 * 90 = 18560,
        // within int16_t.
        data = terraintest::ReadTerrainData(terraintest::TerrainBytes(terraintest::MakeHeightmap(
            2, [](int x, int y) { return int16_t(x * 200 + y * 90); }, Vector3f(2, 80, 2))));
        texture = terraintest::MakeSolidTexture(8, 8, ColorRGBA32(0, 200, 0, 255));
        DetailDatabase& details = data->GetDetailDatabase();
        DetailPrototype prototype;
        prototype.prototypeTexture = PPtr<Texture2D>(texture);
        prototype.renderMode = kDetailBillboardGrass;
        prototype.noiseSpread = 0.1f;
        details.m_DetailPrototypes.push_back(prototype);
        details.m_PatchCount = kPatchCount;
        details.m_PatchSamples = kSamples;
        details.m_Patches.resize(kPatchCount * kPatchCount);
        for (DetailPatch& patch : details.m_Patches)
        {
            // Layer entry 0 names the one prototype above, and each of the 64 cells asks for 255
            // objects, enough to run into the vertex cap.
            patch.layerIndices.push_back(0);
            patch.numberOfObjects.resize_initialized(kSamples * kSamples, 255);
        }
        // Runs last, when the prototype, its texture and the patches are in place.
        details.SetupPrototypesAndAtlas();
    }
    ~DetailScene()
    {
        DestroyObjectImmediate(data);
        DestroySingleObject(texture);
    }
    TerrainData* data;
    Texture2D* texture;
};

void BM_DetailCreatePatchMesh(benchmark::State& state)
{
    DetailScene scene;
    DetailDatabase& details = scene.data->GetDetailDatabase();
    const Vector3f size = scene.data->GetHeightmap().GetSize();
    for (auto _ : state)
    {
        // The patch at (1, 2) is the one the plain loop places through px and py. The caller owns
        // the mesh and destroys it within the timed loop, so allocation and destruction are part
        // of the measured cost, while the plain loop reuses its arrays.
        Mesh* mesh = details.CreatePatchMesh(1, 2, kDetailBillboardGrass, size, 1.0f);
        benchmark::DoNotOptimize(mesh);
        DestroySingleObject(mesh);
    }
    state.SetItemsProcessed(state.iterations() * DetailDatabase::kMaxPatchVertices);
}
BENCHMARK(BM_DetailCreatePatchMesh)->Unit(benchmark::kMillisecond);

// The same instances placed into arrays made once.
void BM_PlainDetailPlacement(benchmark::State& state)
{
    DetailScene scene;
    const DetailDatabase& details = scene.data->GetDetailDatabase();
    const DetailPrototype& prototype = details.m_DetailPrototypes[0];
    const Heightmap& heightmap = scene.data->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    constexpr int kVertices = DetailDatabase::kMaxPatchVertices;
    std::vector<Vector3f> positions(kVertices), normals(kVertices);
    std::vector<Vector4f> tangents(kVertices);
    std::vector<ColorRGBA32> colors(kVertices);
    std::vector<Vector2f> uvs(kVertices), uvs2(kVertices);
    // Six indices for every four vertices, 75,000 in all. The highest vertex number is 49,999, so
    // uint16_t is wide enough.
    std::vector<uint16_t> indices(kVertices / 4 * 6);
    const int px = 1, py = 2;
    const float span = float(kPatchCount * kSamples);
    for (auto _ : state)
    {
        int v = 0, i = 0;
        // The cap is tested in all three loops, so the placement ends in the middle of a cell: 49
        // full cells give 12,495 instances and the fiftieth adds the last 5. An instance takes
        // four vertices and 50,000 is a multiple of 4, so a quad never runs past the arrays.
        for (int cy = 0; cy < kSamples && v < kVertices; ++cy)
            for (int cx = 0; cx < kSamples && v < kVertices; ++cx)
            {
                DetailRandom random;
                // Each cell has its own seed, so its instances do not depend on how many came
                // before. Here the patch part is (2 + 4 * 1) * 1013 = 6078, and the cell adds 0 to
                // 63.
                random.Seed(uint32_t(py + kPatchCount * px) * 1013u + uint32_t(cy * kSamples + cx));
                const int count = int(DetailDatabase::DitherThreshold(cx, cy) + 255.0f);
                for (int n = 0; n < count && v < kVertices; ++n)
                {
                    // The first draw belongs to x and the second to z; swapping them would move
                    // every instance.
                    const float r1 = random.Fraction(), r2 = random.Fraction();
                    // Patch, cell and random part add up to a position from 0 to 1 across the
                    // terrain. With px = 1 and cx = 3, u starts at 0.25 + 3 / 32 = 0.34375 and
                    // varies by up to 1 / 32.
                    const float u = float(px) / kPatchCount + float(cx) / span + r1 / span;
                    const float w = float(py) / kPatchCount + float(cy) / span + r2 / span;
                    const Vector3f p(u * size.x, heightmap.GetInterpolatedHeight(u, w), w * size.z);
                    // Brings noise from -0.69 to 0.793 onto 0 to 1. The result drives both colour
                    // and size: 1 is the healthy colour at full size, 0 the dry colour at the
                    // smallest. It is not clamped here.
                    const float t =
                        (PerlinNoise2D(prototype.noiseSpread * p.x, prototype.noiseSpread * p.z) +
                         0.69f) /
                        1.483f;
                    ColorRGBA32 tint;
                    ConvertColorToColor32(
                        tint,
                        ColorRGBA(prototype.healthyColor.r * t + prototype.dryColor.r * (1 - t),
                                  prototype.healthyColor.g * t + prototype.dryColor.g * (1 - t),
                                  prototype.healthyColor.b * t + prototype.dryColor.b * (1 - t),
                                  prototype.healthyColor.a * t + prototype.dryColor.a * (1 - t)));
                    // Half the width, as the corners lie at -hw and +hw: widths of 1 and 2 with t
                    // = 0.5 give 0.75 for a quad 1.5 wide.
                    const float hw =
                        prototype.minWidth / 2 + (prototype.maxWidth - prototype.minWidth) / 2 * t;
                    const float h =
                        prototype.minHeight + (prototype.maxHeight - prototype.minHeight) * t;
                    const Vector3f normal = heightmap.GetInterpolatedNormal(u, w);
                    // The four vertices share one position and differ in their tangent, which
                    // carries the offset of the corner. The order is bottom left, top left, top
                    // right, bottom right, and the prototype's uvs and colors are read by the same
                    // index.
                    const Vector4f corners[4] = {Vector4f(-hw, 0, 0, 0), Vector4f(-hw, h, 0, 0),
                                                 Vector4f(hw, h, 0, 0), Vector4f(hw, 0, 0, 0)};
                    for (int j = 0; j < 4; ++j)
                    {
                        const ColorRGBA32 c = prototype.colors[size_t(j)];
                        // Adding 1 to the tint lets the shift by 8 stand in for a division by 255:
                        // a tint of 255 leaves c unchanged, and 127 turns 200 into 100.
                        colors[size_t(v + j)] = ColorRGBA32(
                            uint8_t(((tint.r + 1) * c.r) >> 8), uint8_t(((tint.g + 1) * c.g) >> 8),
                            uint8_t(((tint.b + 1) * c.b) >> 8), uint8_t(((tint.a + 1) * c.a) >> 8));
                        uvs[size_t(v + j)] = prototype.uvs[size_t(j)];
                        uvs2[size_t(v + j)] = Vector2f(u, w);
                        positions[size_t(v + j)] = p;
                        normals[size_t(v + j)] = normal;
                        tangents[size_t(v + j)] = corners[j];
                    }
                    // The prototype's triangles number the corners within one quad, so v, still
                    // the quad's first vertex here, is added before it advances.
                    for (int j = 0; j < 6; ++j)
                        indices[size_t(i + j)] = uint16_t(prototype.triangles[size_t(j)] + v);
                    v += 4;
                    i += 6;
                }
            }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(colors.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_PlainDetailPlacement)->Unit(benchmark::kMillisecond);

TAVIX_BENCHMARK_COMPARE("BM_DetailCreatePatchMesh", "BM_PlainDetailPlacement");
}  // namespace
