// Legacy particle effects across scene loads: a single load restarts the
// module's generators, so a loaded scene's effects repeat exactly when the
// frame times repeat; an additive load leaves the generators as they are.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ParticleSystem/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"
#include "Runtime/ParticleSystem/Legacy/ParticleAnimator.h"
#include "Runtime/Player/Tests/LevelLoadingFixture.h"

namespace
{
using namespace LevelTests;

// A level of two effects, each an ellipsoid emitter with random velocities
// and an animator with a random force.
void WriteEffectsLevel(const char* file)
{
    SerializedFileContents contents{PlayerTestEngine::DataFolder() + "/" + file, {}};
    std::vector<GameObject*> made;
    const char* components[] = {"Transform", "EllipsoidParticleEmitter", "ParticleAnimator"};
    for (const char* name : {"Smoke", "Sparks"})
    {
        GameObject& effect = CreateGameObjectWithComponents(name, components, 3);
        auto& emitter = *static_cast<EllipsoidParticleEmitter*>(
            effect.QueryComponentExactClass(ClassID(EllipsoidParticleEmitter)));
        emitter.rndVelocity = Vector3f(1.0f, 2.0f, 1.0f);
        emitter.minEnergy = 0.5f;
        emitter.minEmission = 20.0f;
        auto& animator = *static_cast<ParticleAnimator*>(
            effect.QueryComponentExactClass(ClassID(ParticleAnimator)));
        animator.rndForce = Vector3f(3.0f, 3.0f, 3.0f);
        made.push_back(&effect);
        contents.objects.push_back({int64_t(contents.objects.size()) + 1, &effect});
        contents.objects.push_back({int64_t(contents.objects.size()) + 1, effect.GetTransform()});
        contents.objects.push_back({int64_t(contents.objects.size()) + 1, &emitter});
        contents.objects.push_back({int64_t(contents.objects.size()) + 1, &animator});
    }
    ASSERT_TRUE(WriteSerializedFiles(&contents, 1, false));
    for (GameObject* effect : made)
        DestroyObjectImmediate(effect);
}

void TimeFrame()
{
    PlayerTestEngine::AdvanceVirtualClock(1.0 / 60.0);
    GetTimeManager().Update();
}

// Every live emitter's particles after each of 120 frames of 1/60 s, in the
// order of the emitters' names.
std::vector<uint8_t> RunEffects()
{
    std::vector<uint8_t> record;
    for (int frame = 0; frame < 120; ++frame)
    {
        TimeFrame();
        UpdateLegacyParticles();
        for (const char* name : {"Smoke", "Sparks"})
        {
            GameObject* effect = FindGameObject(name);
            EXPECT_NE(effect, nullptr) << name;
            if (effect == nullptr)
                return record;
            const ParticleArray& particles =
                static_cast<ParticleEmitter*>(
                    effect->QueryComponentDerivedFrom(ClassID(ParticleEmitter)))
                    ->GetParticles();
            const auto* bytes = reinterpret_cast<const uint8_t*>(particles.data());
            record.insert(record.end(), bytes, bytes + particles.size() * sizeof(Particle));
        }
    }
    return record;
}

TEST_F(LevelLoadingTest, ASingleLoadRepeatsTheLegacyEffectsBitForBit)
{
    WriteEffectsLevel("level1");
    PlayerTestEngine::UseVirtualClock();
    // The load's own update takes the frame time current then: 1/60 s, as at
    // the end of a run (past the counting and the start-up frames).
    for (int frame = 0; frame < 3; ++frame)
        TimeFrame();
    ASSERT_FLOAT_EQ(GetTimeManager().GetDeltaTime(), 1.0f / 60.0f);
    Load(1, kSceneLoadSingle);
    const std::vector<uint8_t> first = RunEffects();
    Load(1, kSceneLoadSingle);
    const std::vector<uint8_t> second = RunEffects();
    ASSERT_GT(first.size(), 100 * sizeof(Particle));
    EXPECT_TRUE(first == second);
    EXPECT_EQ(GetFrameStep(FrameStep::LegacyParticlesUpdate), &UpdateLegacyParticles);
}

TEST_F(LevelLoadingTest, OnlyASingleLoadReseedsTheLegacyGenerators)
{
    using namespace LegacyParticles;
    auto state = [](Generator g) { return GetGenerator(g).State().w; };
    for (int g = 0; g < kGeneratorCount; ++g)
        for (int draw = 0; draw < 5; ++draw)
            GetGenerator(Generator(g)).Get();
    const uint32_t drawn = state(kEmitterGenerator);
    // Level 0 holds no effect, so nothing draws during its loads.
    Load(0, kSceneLoadAdditive);
    EXPECT_EQ(state(kEmitterGenerator), drawn);
    Load(0, kSceneLoadSingle);
    for (int g = 0; g < kGeneratorCount; ++g)
        EXPECT_EQ(state(Generator(g)), ParticleRandom(uint32_t(2 + g)).State().w) << g;
}
}  // namespace
