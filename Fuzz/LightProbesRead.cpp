// Stored light probes and lightmap settings over untrusted bytes. The first
// byte picks the reader (value % 3: 0 native, 1 byte-swapped, 2 matched
// against the class's own type tree) and the class ((value / 3) % 2: 0 light
// probes, 1 lightmap settings); the rest is the stored form. Whatever the
// bytes, what the object writes reads back into one that writes the same
// bytes; the probes then answer every probe-set lookup of their own hashes,
// every probe's coefficients and the lighting at positions inside, on and
// outside their bounds from any start cell, ending in a cell of theirs (none,
// hint -1, without cells or probes); the settings resolve their lightmaps,
// append their own list to themselves within the limit and draw with their
// keywords.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
void PlayProbes(const LightProbes& probes)
{
    LightProbes& editable = const_cast<LightProbes&>(probes);
    editable.RebuildProbeSetIndex();
    const LightProbeData& data = probes.GetData();
    for (const ProbeSetIndex& set : data.m_ProbeSets)
    {
        if (probes.FindProbeSetByHash(set.m_Hash) == probes.GetProbeSetIndex().end())
            __builtin_trap();
        (void)probes.GetProbeSetWord(set.m_Hash);
    }
    for (const auto& entry : data.m_NonTetrahedralizedProbeSetIndexMap)
        (void)probes.FindProbeSetIndexByHash(entry.first);

    SphericalHarmonicsL2 sh;
    for (int probe = -1; probe <= probes.GetProbeCount(); ++probe)
        probes.GetProbeCoefficientsForRendering(probe, sh, 1.0f);

    // Around every probe, at the centre of the first ones and far away.
    std::vector<Vector3f> positions = {Vector3f(0, 0, 0), Vector3f(1e6f, -1e6f, 1e6f)};
    for (size_t i = 0; i < data.m_Positions.size() && i < 8; ++i)
        positions.push_back(data.m_Positions[i] + Vector3f(0.25f, -0.5f, 0.125f));
    const int cellCount = int(data.m_Tetrahedralization.m_Tetrahedra.size());
    for (const Vector3f& position : positions)
        for (int hint : {-1, 0, cellCount - 1, cellCount})
        {
            int cell = hint;
            Vector4f weights;
            float t = 0.0f;
            probes.InterpolateAtPosition(position, cell, weights, t, sh, 0.5f);
            if (cellCount == 0 || data.m_Positions.empty())
            {
                if (cell != -1)
                    __builtin_trap();
                continue;
            }
            if (cell < 0 || cell >= cellCount)
                __builtin_trap();
        }
}

void PlaySettings(LightmapSettings& settings)
{
    settings.OnAfterLoad(kDidLoadFromDisk);
    if (settings.bakedLightmapEntryCount != settings.m_Lightmaps.size())
        __builtin_trap();
    const std::vector<LightmapData> own(settings.m_Lightmaps.begin(), settings.m_Lightmaps.end());
    const size_t before = own.size();
    settings.AppendLightmaps(own.data(), int(own.size()));
    const size_t expected = before >= LightmapSettings::kMaxLightmaps
                                ? before
                                : std::min<size_t>(2 * before, LightmapSettings::kMaxLightmaps);
    if (settings.m_Lightmaps.size() != expected ||
        settings.bakedLightmapEntryCount != settings.m_Lightmaps.size())
        __builtin_trap();
    ShaderGlobalState& state = GetShaderGlobalState();
    for (uint16_t staticIndex : {uint16_t(0), uint16_t(300), uint16_t(0xFFFE)})
        for (uint16_t dynamicIndex : {uint16_t(0), uint16_t(0xFFFF)})
            SetupRendererLightmaps(&settings, state, staticIndex, dynamicIndex);
    SetupBuiltinLightmapParams(&settings, GetGfxDevice());
}

LightProbes* NewProbes()
{
    return FuzzNewObject<LightProbes>();
}

LightmapSettings* NewSettings()
{
    return FuzzNewObject<LightmapSettings>();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClassesWithNullDevice();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    if ((data[0] / 3) % 2 == 0)
    {
        LightProbes* probes = NewProbes();
        FuzzReadObject(reader, data + 1, size - 1, *probes, &NewProbes);
        FuzzCheckRoundTrip(*probes);
        PlayProbes(*probes);
        DestroySingleObject(probes);
    }
    else
    {
        LightmapSettings* settings = NewSettings();
        FuzzReadObject(reader, data + 1, size - 1, *settings, &NewSettings);
        FuzzCheckRoundTrip(*settings);
        PlaySettings(*settings);
        DestroySingleObject(settings);
    }
    return 0;
}

namespace
{
// The unit cube's corners in one inner cell and one outer cell, with probe
// sets, a non-tetrahedralized set and SH for every probe.
void FillSeedProbes(LightProbes& probes)
{
    LightProbeData& data = probes.GetData();
    for (int i = 0; i < 4; ++i)
    {
        data.m_Positions.push_back(
            Vector3f(i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, i == 3 ? 1.0f : 0.0f));
        data.m_Tetrahedralization.m_HullRays.push_back(Vector3f(0.0f, -1.0f, 0.0f));
        SphericalHarmonicsL2 sh;
        for (int k = 0; k < 27; ++k)
            sh.sh[k] = 0.1f * float(i + k);
        probes.GetBakedCoefficients().push_back(sh);
    }
    Tetrahedron inner{};
    const int corners[4] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k)
    {
        inner.indices[k] = corners[k];
        inner.neighbors[k] = k == 2 ? 1 : 0;
    }
    for (int row = 0; row < 3; ++row)
        inner.matrix.Get(row, row) = 1.0f;
    Tetrahedron outer{};
    outer.indices[0] = 0;
    outer.indices[1] = 1;
    outer.indices[2] = 3;
    outer.indices[3] = -1;
    outer.neighbors[3] = 0;
    outer.matrix.Get(1, 3) = 1.0f;
    outer.matrix.Get(2, 1) = 1.0f;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(inner);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(outer);
    Hash128 first(1, 2), second(0xFF00000000000000ull, 3);
    data.m_ProbeSets.push_back(ProbeSetIndex{first, 0, 4});
    data.m_ProbeSets.push_back(ProbeSetIndex{second, 2, 2});
    data.m_NonTetrahedralizedProbeSetIndexMap[second] = 1;
}
}  // namespace

// Cube-corner probes in every reader's form, and lightmap settings with a GI
// scene mapping, lightmaps and GI settings away from their defaults.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    LightProbes* probes = FuzzNewObject<LightProbes>();
    FillSeedProbes(*probes);
    LightmapSettings* settings = FuzzNewObject<LightmapSettings>();
    settings->Reset();
    GISceneMapping& mapping = settings->GetGISceneMapping();
    mapping.m_Renderers.push_back({PPtr<Object>(), Vector4f(1, 1, 0, 0), 0, Hash128(4, 5)});
    mapping.m_Systems.push_back({0, 1, 0, 0, 0, Hash128(6, 7), Hash128(8, 9)});
    mapping.m_SystemAtlases.push_back({256, Hash128(10, 11), 0});
    mapping.m_TerrainChunks.push_back({0, 2, 2});
    settings->m_Lightmaps.resize_initialized(3);
    settings->m_LightmapsMode = 2;
    settings->m_GISettings.m_IndirectOutputScale = 0.5f;
    const std::vector<uint8_t> probeBytes = WriteObjectToBytes(*probes);
    const std::vector<uint8_t> settingsBytes = WriteObjectToBytes(*settings);
    DestroySingleObject(settings);
    DestroySingleObject(probes);
    return {
        {"probes-native", FuzzJoin({0}, probeBytes)},
        {"probes-swapped", FuzzJoin({1}, probeBytes)},
        {"probes-type-tree", FuzzJoin({2}, probeBytes)},
        {"settings-native", FuzzJoin({3}, settingsBytes)},
        {"settings-swapped", FuzzJoin({4}, settingsBytes)},
        {"settings-type-tree", FuzzJoin({5}, settingsBytes)},
    };
}
