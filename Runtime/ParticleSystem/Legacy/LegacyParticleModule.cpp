// The legacy particle module: its generators, its start (the player loop's
// legacy particle hook and the after-awake update of a loaded scene) and the
// per-frame update of the emitter list.

#include <cmath>

#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"
#include "Runtime/ParticleSystem/Legacy/ParticleEmitter.h"

namespace LegacyParticles
{
namespace
{
constexpr uint32_t kSeeds[kGeneratorCount] = {2, 3, 4, 5};

ParticleRandom s_Generators[kGeneratorCount] = {
    ParticleRandom(kSeeds[kAnimatorGenerator]), ParticleRandom(kSeeds[kEllipsoidGenerator]),
    ParticleRandom(kSeeds[kMeshGenerator]), ParticleRandom(kSeeds[kEmitterGenerator])};
}  // namespace

ParticleRandom& GetGenerator(Generator generator)
{
    return s_Generators[generator];
}

Vector3f EllipsoidPoint(float u, float phi, float k, const Vector3f& radii)
{
    const float s = std::sqrt(1.0f - u * u);
    return Vector3f(s * std::cos(phi) * radii.x * k, s * std::sin(phi) * radii.y * k,
                    u * radii.z * k);
}

void ReseedGenerator(Generator generator)
{
    s_Generators[generator].SetSeed(kSeeds[generator]);
}

namespace
{
template <Generator kGenerator>
void Reseed()
{
    ReseedGenerator(kGenerator);
}
constexpr void (*kReseeds[kGeneratorCount])() = {
    &Reseed<kAnimatorGenerator>, &Reseed<kEllipsoidGenerator>, &Reseed<kMeshGenerator>,
    &Reseed<kEmitterGenerator>};
}  // namespace

void AddGeneratorReseed(Generator generator)
{
    GetGlobalCallbacks().didLoadScene.Register(kReseeds[generator]);
}

void RemoveGeneratorReseed(Generator generator)
{
    GetGlobalCallbacks().didLoadScene.Unregister(kReseeds[generator]);
}
}  // namespace LegacyParticles

void UpdateLegacyParticles()
{
    const float deltaTime = GetTimeManager().GetDeltaTime();
    if (!(deltaTime >= 0.0001f))
        return;
    ParticleEmitter::UpdateAll(deltaTime);
}

namespace
{
// After a loaded scene's objects were awakened: loaded emitters get particles
// and bounds before the first frame renders. A single load restarts the
// generators first as well as at its end, so that this update too draws the
// same values at every load and the scene's effects repeat exactly.
void UpdateAfterAwake(const char*, AwakeFromLoadQueue&, int loadMode)
{
    if (loadMode == kSceneLoadSingle)
        for (int g = 0; g < LegacyParticles::kGeneratorCount; ++g)
            LegacyParticles::ReseedGenerator(LegacyParticles::Generator(g));
    UpdateLegacyParticles();
}

void LegacyParticleModuleInit()
{
    InstallFrameStep(FrameStep::LegacyParticlesUpdate, "TavixParticleSystem",
                     &UpdateLegacyParticles);
    CallbackArray<void(const char*, AwakeFromLoadQueue&, int)>& afterAwake =
        GetGlobalCallbacks().didAwakeLoadedObjects;
    for (int slot = 0; slot < kCallbackArraySize; ++slot)
        if (afterAwake.GetSlot(slot) == &UpdateAfterAwake)
            return;
    afterAwake.Register(&UpdateAfterAwake);
}

void DoNothing()
{
}

ModuleRegistration s_LegacyParticleModule(kModuleLegacyParticles, &LegacyParticleModuleInit,
                                          &DoNothing);
}  // namespace
