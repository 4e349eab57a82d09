#include <gtest/gtest.h>

#include "Game/Board/Effects/ParticleWatchers.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"

namespace BoardTests
{
using namespace Game::Board;

namespace
{
using ParticleWatcherTest = BoardScene;

// The group is over in a frame where its main system is over and some entry
// is too; without a main system once some entry is over; with nothing to
// watch, or an empty list beside a main system, never.
TEST_F(ParticleWatcherTest, AGroupFinishesOnlyWhenItsSystemsAreOver)
{
    struct Case
    {
        bool main;
        bool mainPlays;
        int entries;  // child systems watched
        int entriesPlaying;
        bool finishes;
    };
    const Case cases[] = {
        {false, false, 0, 0, false}, {true, true, 2, 0, false},  {true, false, 2, 2, false},
        {true, false, 2, 1, true},   {true, false, 0, 0, false}, {false, false, 2, 1, true},
        {false, false, 2, 2, false},
    };
    for (const Case& c : cases)
    {
        GameObject& root = NewGameObject("Group");
        auto* group = Add<ParticleGroup>(root);
        group->MainSystem = c.main ? NewParticleSystem(NewGameObject("Main")) : nullptr;
        if (c.main && c.mainPlays)
            group->MainSystem->Play(false);
        group->Systems = System::ArrayOf<TavixEngine::ParticleSystem*>::New(c.entries);
        for (int i = 0; i < c.entries; ++i)
        {
            TavixEngine::ParticleSystem* entry = NewParticleSystem(NewGameObject("Entry"), &root);
            if (i < c.entriesPlaying)
                entry->Play(false);
            group->Systems->Data()[i] = entry;
        }
        group->Update();
        EXPECT_EQ(Managed(root)->get_activeSelf(), !c.finishes)
            << c.main << c.mainPlays << c.entries << c.entriesPlaying;
    }
}

// Stop switches the emission off and is remembered; the start-up finds the
// object's system and the systems under it, itself included.
TEST_F(ParticleWatcherTest, AGroupFindsItsSystemsAndStopsThem)
{
    GameObject& root = NewGameObject("Group");
    NewParticleSystem(root);
    NewParticleSystem(NewGameObject("Child"), &root);
    auto* group = Add<ParticleGroup>(root);
    group->Start();
    ASSERT_TRUE(Live(group->MainSystem));
    EXPECT_EQ(group->Systems->get_Length(), 2);
    group->Stop();
    EXPECT_TRUE(group->Stopped);

    auto* empty = AddNew<ParticleGroup>("Empty");
    empty->Start();
    empty->Stop();
    EXPECT_FALSE(empty->Stopped);
}

// Detached particles leave their parent where they stand and go once over.
TEST_F(ParticleWatcherTest, DetachedParticlesLeaveTheirParentAndGoWhenOver)
{
    GameObject& parent = NewGameObject("Parent");
    GameObject& object = NewGameObject("Particles");
    TavixEngine::ParticleSystem* system = NewParticleSystem(object, &parent);
    ::ParticleSystem* native = m_LastSystem;
    system->Play(false);
    auto* detached = Add<DetachedParticles>(object);
    detached->Start();
    EXPECT_EQ(detached->Particles, system);
    EXPECT_FALSE(Live(detached->get_transform()->get_parent()));
    detached->Update();
    EXPECT_TRUE(Live(detached->get_gameObject()));
    system->Clear(false);
    native->Deactivate(kNormalDeactivate);
    detached->Update();
    Frame(0.02);
    EXPECT_FALSE(Live(system));
}
}  // namespace
}  // namespace BoardTests
