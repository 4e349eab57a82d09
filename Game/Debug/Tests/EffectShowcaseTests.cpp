// The effect showcase over three resource folders, on the virtual clock.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Debug/EffectShowcase.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"

using namespace Game::Debug;

namespace BoardTests
{
namespace
{
using Game::Debug::EffectShowcase;
using Game::Debug::ShowcaseEntry;

// Puts a resource manager of its own into the context for the length of a test, so the folders
// hold just the prefabs that SetUp registers. The helpers below read engine state, not the
// showcase's own flags, and move the virtual clock.
class EffectShowcaseTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        m_Resources = static_cast<ResourceManager*>(CreateObjectFromClassID(
            ClassID(ResourceManager), 0, kMemBaseObject, kCreateObjectDefault));
        // Remembered before the slot is overwritten, because TearDown has to put this same pointer
        // back.
        m_Previous = GetManagerPtrFromContext(kResourceManagerSlot);
        SetManagerInContext(kResourceManagerSlot, m_Resources);
        // Two prefabs per folder; those of the second and third carry a
        // particle system with one in a child.
        for (const char* folder : {Game::Debug::kShowcaseFolder1, Game::Debug::kShowcaseFolder2,
                                   Game::Debug::kShowcaseFolder3})
            for (const char* name : {"A", "B"})
            {
                GameObject& prefab = NewGameObject(name);
                // Compares addresses, not text. That works because the list holds the very
                // constants compared with here.
                if (folder != Game::Debug::kShowcaseFolder1)
                {
                    NewParticleSystem(prefab);
                    // With the one on the prefab itself this makes two particle systems per
                    // prefab, the count the first test expects in each entry.
                    NewParticleSystem(NewGameObject("Child"), &prefab);
                }
                AddResource(std::string(folder) + "/" + name, prefab);
            }
    }
    void TearDown() override
    {
        // The old manager returns to the slot before the new one is destroyed, so the context
        // never points at a dead object.
        SetManagerInContext(kResourceManagerSlot, m_Previous);
        DestroySingleObject(m_Resources);
        BoardScene::TearDown();
    }
    // Registers the object by instance ID under its path in lower case, then sorts again after
    // each addition, so the container is in order whatever sequence the paths arrive in.
    void AddResource(std::string path, GameObject& object)
    {
        // The cast to unsigned char matters: tolower is undefined for a negative char other than
        // EOF.
        for (char& c : path)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        m_Resources->m_Container.push_back({path.c_str(), PPtr<::Object>(object.GetInstanceID())});
        m_Resources->SortEntries();
    }
    static bool Playing(TavixEngine::ParticleSystem* system)
    {
        return static_cast<::ParticleSystem*>(ScriptingObjectGetEnginePtr(system))->IsPlaying();
    }
    // Copies of the first folder's prefab A in the scene.
    static int Copies()
    {
        // Matches the whole name, so the prefab itself, plain "A", is not counted. The other two
        // folders have an "A" as well, so call this only while their copies are inactive.
        int count = 0;
        auto* objects =
            TavixEngine::Object::FindObjectsOfType(System::TypeOf<TavixEngine::GameObject>());
        for (int32_t i = 0; i < objects->get_Length(); ++i)
            count += objects->Data()[i]->get_name()->ToUTF8() == "A(Clone)";
        return count;
    }
    // Quarter-second frames.
    void Advance(double seconds)
    {
        // Steps by whole frames, so 5.5 seconds take 22 frames and 0.75 take 3. The small
        // tolerance keeps a rounding excess in the argument from adding another frame.
        for (double t = 0.0; t < seconds - 1e-9; t += 0.25)
            Frame(0.25);
    }
    // Runs one frame after adding the component, so that Start has filled the lists before a test
    // reads them.
    EffectShowcase* NewShowcase()
    {
        auto* showcase = AddNew<EffectShowcase>("Showcase");
        Frame();
        return showcase;
    }

    ResourceManager* m_Resources = nullptr;
    ::Object* m_Previous = nullptr;
};

TEST_F(EffectShowcaseTest, StartLoadsTheFoldersAndParksInactiveCopiesOfTheLastTwo)
{
    EffectShowcase* showcase = NewShowcase();
    EXPECT_EQ(showcase->Folder1Prefabs->get_Length(), 2);
    for (Game::Debug::ShowcaseEntryList* entries :
         {showcase->Folder2Entries, showcase->Folder3Entries})
    {
        ASSERT_EQ(entries->get_Count(), 2);
        for (int32_t i = 0; i < 2; ++i)
        {
            ShowcaseEntry* entry = entries->get_Item(i);
            EXPECT_FALSE(entry->Instance->get_activeSelf());
            // The copies hang under the showcase's own transform, so they move and go with it.
            EXPECT_EQ(entry->Instance->get_transform()->get_parent(), showcase->get_transform());
            EXPECT_EQ(entry->ParticleSystems->get_Length(), 2);
            EXPECT_FALSE(entry->Active);
        }
    }
}

TEST_F(EffectShowcaseTest, SwitchingAnEntryOnRestartsItsParticlesAndTurnsTheOtherOff)
{
    EffectShowcase* showcase = NewShowcase();
    showcase->Choose(2);
    // Lets the switch of mode take effect first. Choosing a mode turns every copy off in the next
    // frame, which would otherwise undo the entry switched on below.
    Frame();
    Game::Debug::ShowcaseEntryList* entries = showcase->Folder2Entries;
    showcase->SetEntry(entries, 0, true);
    EXPECT_TRUE(entries->get_Item(0)->Instance->get_activeSelf());
    // Index 1 is the second of the copy's two systems, so this shows that the restart does not
    // stop at the first.
    EXPECT_TRUE(Playing(entries->get_Item(0)->ParticleSystems->Data()[1]));
    // The second on: the first's toggle goes off, its copy on the next pass.
    showcase->SetEntry(entries, 1, true);
    EXPECT_FALSE(entries->get_Item(0)->Active);
    EXPECT_TRUE(entries->get_Item(1)->Active);
    EXPECT_TRUE(Playing(entries->get_Item(1)->ParticleSystems->Data()[0]));
    // Hands the entry its own toggle value, by now false, as the next pass would. This call is
    // what turns the first copy off; the second must stay on.
    showcase->SetEntry(entries, 0, entries->get_Item(0)->Active);
    EXPECT_FALSE(entries->get_Item(0)->Instance->get_activeSelf());
    EXPECT_TRUE(entries->get_Item(1)->Instance->get_activeSelf());

    // Another mode: every copy of both lists off in the next frame.
    showcase->SetEntry(entries, 0, true);
    showcase->Choose(3);
    // Switched on after Choose but before the frame, and still expected off below: the clearing
    // covers the newly chosen list too.
    showcase->SetEntry(showcase->Folder3Entries, 1, true);
    Frame();
    for (Game::Debug::ShowcaseEntryList* list :
         {showcase->Folder2Entries, showcase->Folder3Entries})
        for (int32_t i = 0; i < 2; ++i)
        {
            EXPECT_FALSE(list->get_Item(i)->Instance->get_activeSelf()) << i;
            // Both flags must fall together with the copy, or an entry would claim to be on while
            // its instance is inactive.
            EXPECT_FALSE(list->get_Item(i)->Active || list->get_Item(i)->Shown) << i;
        }
}

TEST_F(EffectShowcaseTest, EachFiredCopyGoesTenSecondsAfterItsOwnPress)
{
    EffectShowcase* showcase = NewShowcase();
    showcase->Choose(1);
    showcase->Fire(showcase->Folder1Prefabs->Data()[0]);
    Advance(4.0);
    showcase->Fire(showcase->Folder1Prefabs->Data()[0]);
    EXPECT_EQ(Copies(), 2);
    // The clock now stands at 9.5 seconds: the first copy is 9.5 old and the second 5.5, so both
    // remain. At 10.25 only the first is past ten seconds, and at 14.25 the second is 10.25 old
    // and goes too. A single timer shared by both presses would fail one of these counts.
    Advance(5.5);
    EXPECT_EQ(Copies(), 2);
    Advance(0.75);  // 10.25 s after the first
    EXPECT_EQ(Copies(), 1);
    Advance(4.0);  // 10.25 s after the second
    EXPECT_EQ(Copies(), 0);
}
}  // namespace
}  // namespace BoardTests
