#include <gtest/gtest.h>

#include "Foundation/Threads/JobQueue.h"
#include "Game/Board/Effects/ParticleAutoDestroy.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
class ParticleAutoDestroyTest : public BoardScene
{
protected:
    // The systems update on the job queue.
    void SetUp() override
    {
        BoardScene::SetUp();
        CreateJobQueue(1);
    }
    void TearDown() override
    {
        BoardScene::TearDown();
        DestroyJobQueue();
    }

    // One particle that lives the seconds, from a system that emits nothing else.
    ::ParticleSystem& NewBurst(GameObject& gameObject, float lifetime)
    {
        EngineString error;
        auto* system = static_cast<::ParticleSystem*>(
            AddComponentWithoutChecks(gameObject, ClassID(ParticleSystem), &error));
        EXPECT_TRUE(error.empty()) << error;
        system->GetSettings().looping = false;
        system->GetSettings().lengthInSec = 0.1f;
        MinMaxCurve& rate = system->GetEmissionModule().GetRate();
        rate.scalar = 0.0f;
        rate.BuildPolynomials();
        system->GetEmissionModule().SetBurst(0, 0.0f, uint16_t(1));
        system->GetEmissionModule().SetBurstCount(1);
        MinMaxCurve& life = system->GetInitialModule().GetLifeTimeCurve();
        life.scalar = lifetime;
        life.BuildPolynomials();
        system->Play();
        return *system;
    }
    // A frame of the scripts and of the particle systems.
    void Step(float dt)
    {
        Frame(dt);
        ::ParticleSystem::BeginUpdateAll(dt);
        ::ParticleSystem::EndUpdateAll();
    }
};

// Particles that die at 0.2 s go at the first test (0.5 s); particles that
// live 1.2 s at the third (1.5 s). With DeactivateOnly the object stays,
// switched off.
TEST_F(ParticleAutoDestroyTest, TheObjectGoesAtTheFirstTestThatFindsNoParticle)
{
    struct Case
    {
        float lifetime;
        bool deactivateOnly;
        float goneAt;
    };
    for (const Case& c : {Case{0.2f, false, 0.5f}, Case{1.2f, false, 1.5f}, Case{0.2f, true, 0.5f}})
    {
        GameObject& object = NewGameObject("Effect");
        NewBurst(object, c.lifetime);
        auto* watcher = Add<ParticleAutoDestroy>(object);
        watcher->DeactivateOnly = c.deactivateOnly;
        TavixEngine::GameObject* managed = Managed(object);
        float elapsed = 0.0f;
        const float dt = 1.0f / 64;
        Step(dt);  // started
        while (elapsed < c.goneAt - 0.05f)
        {
            EXPECT_TRUE(managed->get_activeSelf()) << c.lifetime << " at " << elapsed;
            Step(dt);
            elapsed += dt;
        }
        for (int i = 0; i < 8; ++i)
            Step(dt);
        if (c.deactivateOnly)
        {
            EXPECT_TRUE(Live(managed));
            EXPECT_FALSE(managed->get_activeSelf());
        }
        else
        {
            EXPECT_FALSE(Live(managed)) << c.lifetime;
        }
    }
}
}  // namespace
}  // namespace BoardTests
