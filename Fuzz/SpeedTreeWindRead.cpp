// A stored tree wind asset over untrusted bytes. The first byte picks the
// reader (value % 3: 0 native, 1 byte-swapped, 2 matched against the class's
// own type tree); the rest is the stored form. Whatever the bytes, what the
// asset writes reads back into an asset that writes the same bytes, its wind
// is registered with the tree wind manager once loaded, and a few steps of the
// wind towards a target give finite or non-finite values without a fault.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Graphics/SpeedTreeWindAsset.h"
#include "Runtime/Graphics/SpeedTreeWindManager.h"
#include "Runtime/Serialize/ObjectStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    SpeedTreeWindAsset* asset = FuzzNewObject<SpeedTreeWindAsset>();
    FuzzReadObject(data[0] % 3, data + 1, size - 1, *asset, &FuzzNewObject<SpeedTreeWindAsset>);
    FuzzCheckRoundTrip(*asset);
    asset->OnAfterLoad(kDidLoadFromDisk);
    SpeedTreeWindManager* manager = GetSpeedTreeWindManager();
    if (manager != nullptr && !manager->IsRegistered(asset->m_Wind))
        __builtin_trap();
    SpeedTreeWind& wind = asset->m_Wind;
    wind.Advance(true, 0.0);
    wind.SetTarget(Vector3f(0.0f, 0.0f, 1.0f), 0.75f);
    for (int step = 1; step <= 4; ++step)
        wind.Advance(true, 0.5 * step);
    float phases[kWindPhaseCount] = {};
    wind.AddPhaseDeltas(phases);
    DestroySingleObject(asset);
    if (manager != nullptr && manager->IsRegistered(wind))
        __builtin_trap();
    return 0;
}

// The default asset, and one with curves, anchor and flags set, in each
// reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    SpeedTreeWindAsset* plain = FuzzNewObject<SpeedTreeWindAsset>();
    SpeedTreeWindAsset* shaped = FuzzNewObject<SpeedTreeWindAsset>();
    shaped->SetName("oak");
    SpeedTreeWind& wind = shaped->m_Wind;
    for (int c = 0; c < kWindPhaseCount; ++c)
        for (int i = 0; i < kWindCurveSamples; ++i)
            wind.m_sParams.Oscillation[c][i] = 0.5f * float(c + i);
    wind.m_sParams.BranchLevel1.m_afDistance[9] = 0.25f;
    wind.BranchWindAnchor[1] = 3.0f;
    wind.m_fMaxBranchLevel1Length = 4.0f;
    wind.m_abOptions[SpeedTreeWind::BRANCH_DIRECTIONAL_1] = true;
    const std::vector<uint8_t> plainBytes = WriteObjectToBytes(*plain);
    const std::vector<uint8_t> shapedBytes = WriteObjectToBytes(*shaped);
    DestroySingleObject(shaped);
    DestroySingleObject(plain);
    return {
        {"default-native", FuzzJoin({0}, plainBytes)},
        {"default-swapped", FuzzJoin({1}, plainBytes)},
        {"default-type-tree", FuzzJoin({2}, plainBytes)},
        {"shaped-native", FuzzJoin({0}, shapedBytes)},
        {"shaped-swapped", FuzzJoin({1}, shapedBytes)},
        {"shaped-type-tree", FuzzJoin({2}, shapedBytes)},
    };
}
