// A stored particle system over untrusted bytes. The first byte picks the
// reader (0 native, 1 byte-swapped, 2 matched against the class's own type
// tree); the rest is the stored form. Whatever the bytes, the settings and the
// modules' fields come out in range, and a few frames of simulation keep the
// particle count within the stored limit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/ParticleSystem/Modules/AppearanceModules.h"
#include "Runtime/ParticleSystem/Modules/CollisionModule.h"
#include "Runtime/ParticleSystem/Modules/MotionModules.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Kept low so that a stored limit of billions, or a playback speed that makes
// millions of sub-steps of a frame, does not make the run about memory or time.
constexpr int kMaxFuzzParticles = 5000;
constexpr float kMaxFuzzSpeed = 10.0f;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    ParticleSystem* system = FuzzNewObject<ParticleSystem>();
    FuzzReadObject(data[0] % 3, data + 1, size - 1, *system, &FuzzNewObject<ParticleSystem>);

    const ParticleSystemSettings& settings = system->GetSettings();
    if (!(settings.lengthInSec >= 0.1f && settings.lengthInSec <= 100000.0f) ||
        !(settings.speed >= 0.0f) || !(settings.startDelay >= 0.0f))
        __builtin_trap();
    const int shape = system->GetShapeModule().GetType();
    if (shape < 0 || shape > 12 || system->GetInitialModule().GetMaxNumParticles() < 0)
        __builtin_trap();

    InitialModule& initial = system->GetInitialModule();
    initial.SetMaxNumParticles(std::min(initial.GetMaxNumParticles(), kMaxFuzzParticles));
    system->GetSettings().speed = std::min(settings.speed, kMaxFuzzSpeed);
    system->GetState().playing = true;
    for (int frame = 0; frame < 4; ++frame)
    {
        system->Update(0.1f);
        if (system->GetParticleCount() > size_t(initial.GetMaxNumParticles()))
            __builtin_trap();
    }
    DestroySingleObject(system);
    return 0;
}

// The stored forms of a default system, a cone with bursts, and one with every
// module enabled, through each reader.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    auto stored = [](auto configure)
    {
        ParticleSystem* system = FuzzNewObject<ParticleSystem>();
        configure(*system);
        std::vector<uint8_t> bytes = WriteObjectToBytes(*system);
        DestroySingleObject(system);
        return bytes;
    };
    std::vector<uint8_t> plain = stored([](ParticleSystem&) {});
    std::vector<uint8_t> bursts = stored(
        [](ParticleSystem& system)
        {
            system.GetSettings().randomSeed = 5;
            system.GetEmissionModule().SetBurst(0, 0.5f, 7);
            system.GetEmissionModule().SetBurst(1, 1.0f, 9);
            system.GetEmissionModule().SetBurstCount(2);
            system.GetShapeModule().SetType(kShapeConeVolume);
        });
    std::vector<uint8_t> everything = stored(
        [](ParticleSystem& system)
        {
            system.GetSettings().looping = false;
            for (ParticleSystemModule* module : std::initializer_list<ParticleSystemModule*>{
                     &system.GetSizeModule(), &system.GetRotationModule(), &system.GetColorModule(),
                     &system.GetUVModule(), &system.GetVelocityModule(), &system.GetForceModule(),
                     &system.GetExternalForcesModule(), &system.GetClampVelocityModule(),
                     &system.GetSizeBySpeedModule(), &system.GetRotationBySpeedModule(),
                     &system.GetColorBySpeedModule(), &system.GetCollisionModule(),
                     &system.GetSubModule()})
                module->SetEnabled(true);
        });
    return {
        {"plain-native", FuzzJoin({0}, plain)},
        {"plain-swapped", FuzzJoin({1}, plain)},
        {"plain-type-tree", FuzzJoin({2}, plain)},
        {"bursts-native", FuzzJoin({0}, bursts)},
        {"bursts-type-tree", FuzzJoin({2}, bursts)},
        {"every-module-native", FuzzJoin({0}, everything)},
    };
}
