// Levels written into the test engine's data folder and loaded back: what a
// single load destroys and spares, what an additive load keeps, and how levels
// are found by name and index.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GI/GISceneManager.h"
#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Player/Tests/LevelLoadingFixture.h"
#include "Runtime/Player/Tests/PlayerTestEngine.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Streaming/PreloadManager.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using namespace LevelTests;

// The old scene holds every kind of object a single load must tell apart: a plain root with a
// child, a registered root with a child, and an object that carries the survivor flags without
// being registered. Three of the five objects must outlast the load.
TEST_F(LevelLoadingTest, ASingleLoadDestroysTheSceneButItsSurvivorsWithTheirExactHideFlags)
{
    GameObject& old = NewGameObject("Old");
    NewGameObject("Old child", &old);
    GameObject& keeper = NewGameObject("Keeper");
    GameObject& keeperChild = NewGameObject("Keeper child", &keeper);
    GameObject& flagged = NewGameObject("Flagged");  // already carries the survivor value
    keeper.SetHideFlags(1);
    keeperChild.SetHideFlags(2);
    // 4 | 8 gives 12. This object is never passed to AddSurvivor, so its flags alone have to keep
    // it alive.
    flagged.SetHideFlags(4 | 8);
    // Registers the root and not its child; the child has to come through the load because its
    // parent does.
    AddSurvivor(&keeper);

    Load(1, kSceneLoadSingle);

    // Seven names: four from level 1 and three that outlasted the load. "Old" and "Old child" are
    // missing. The expected lists in this suite are in alphabetical order, not in order of
    // creation.
    EXPECT_EQ(GameObjectNames(),
              (std::vector<std::string>{"Flagged", "Game extra", "Game extra child", "Game root",
                                        "Game root child", "Keeper", "Keeper child"}));
    // The flags are compared as whole values. A load that marks survivors through their hide flags
    // must put back 1 and 2 afterwards, and must not strip 12 from an object that had it
    // beforehand.
    EXPECT_EQ(FindGameObject("Keeper")->GetHideFlags(), 1);
    EXPECT_EQ(FindGameObject("Keeper child")->GetHideFlags(), 2);
    EXPECT_EQ(FindGameObject("Flagged")->GetHideFlags(), 4 | 8);
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_EQ(GetLoadedLevelName(), "Game");
    EXPECT_EQ(GetLoadedLevelPath(), "level1");
    // The one entry is the keeper. Neither its child nor the flagged object is entered in the
    // survivor list by the load.
    EXPECT_EQ(GetSurvivorCount(), 1);
}

TEST_F(LevelLoadingTest, ASurvivorDestroyedMeanwhileIsDroppedAtTheNextSingleLoad)
{
    GameObject& gone = NewGameObject("Gone");
    AddSurvivor(&gone);
    AddSurvivor(&NewGameObject("Kept"));
    // Destroyed after it was registered and before the load, so the load meets a survivor entry
    // whose object no longer exists. Two entries go in and one is left.
    DestroyObjectImmediate(&gone);
    Load(0, kSceneLoadSingle);
    EXPECT_EQ(GetSurvivorCount(), 1);
    EXPECT_EQ(GameObjectNames(),
              (std::vector<std::string>{"Kept", "Menu root", "Menu root child"}));
}

TEST_F(LevelLoadingTest, AnAdditiveLoadKeepsEverythingAndTheLevelState)
{
    // The single load sets the level state to index 0, which the additive load of level 1 must
    // then leave alone.
    Load(0, kSceneLoadSingle);
    NewGameObject("Made at run time");
    Load(1, kSceneLoadAdditive);
    EXPECT_EQ(
        GameObjectNames(),
        (std::vector<std::string>{"Game extra", "Game extra child", "Game root", "Game root child",
                                  "Made at run time", "Menu root", "Menu root child"}));
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
    // Loading the same level again adds fresh copies of its objects.
    Load(1, kSceneLoadAdditive);
    // Level 1 adds four objects per load: the 7 names above plus 4 make 11. Objects of the same
    // name from the earlier load are neither reused nor replaced.
    EXPECT_EQ(GameObjectNames().size(), 11u);
}

class SceneLoadClient : public GISceneManagerClient
{
public:
    // Copies the path into a string of its own, so the record does not depend on how long the
    // caller's string lives. The order of the entries is the order of the calls.
    void OnSceneLoaded(const EngineString& path) override { paths.push_back(path.c_str()); }
    int32_t ReservedAbstractA() override { return 0; }
    void ReservedAbstractB() override {}

    std::vector<std::string> paths;
};

// Three loads lead to two notifications: the single load reports "level1", the additive one
// reports nothing, and the first-scene load reports "mainData".
TEST_F(LevelLoadingTest, TheGISceneManagerHearsSingleLoadsAndTheFirstScene)
{
    GISceneManager::Create();
    SceneLoadClient client;
    // The manager is handed the address of a local. It is destroyed further down, before the
    // client goes out of scope.
    GISceneManager::Get()->AddClient(&client);
    Load(1, kSceneLoadSingle);
    Load(0, kSceneLoadAdditive);
    Load(0, kSceneLoadFirstScene);
    EXPECT_EQ(client.paths, (std::vector<std::string>{"level1", "mainData"}));
    GISceneManager::Destroy();
    // A load must also work while no manager exists. The client's list still has its two entries,
    // so nothing reached it after the manager was destroyed.
    Load(1, kSceneLoadSingle);
    EXPECT_EQ(client.paths.size(), 2u);
}

TEST_F(LevelLoadingTest, LevelsAreFoundByNameIgnoringCaseOrByIndex)
{
    // A row asks either by name, with index -1, or by index, with an empty name. The last three
    // fields are the outputs expected from the lookup.
    struct Case
    {
        const char* name;
        int index;
        bool found;
        const char* level;
        const char* assets;
        // The index the lookup settles on: "gAME" with -1 resolves to 1, and a failed lookup gives
        // -1 even when the caller asked for index 3.
        int resolved;
    };
    const Case cases[] = {
        {"Game", -1, true, "level1", "sharedassets1.assets", 1},
        {"gAME", -1, true, "level1", "sharedassets1.assets", 1},
        {"", 0, true, "level0", "sharedassets0.assets", 0},
        {"Bonus", -1, false, "", "", -1},
        {"", 3, false, "", "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index));
        // The error has to be announced before the lookup that logs it. It quotes the request as
        // it was made, so the two failing rows give 'Bonus' (-1) and '' (3).
        if (!c.found)
            TestLog::ExpectError(
                FormatString("Level '%s' (%d) couldn't be loaded because it has not been added "
                             "to the build settings.\nTo add a level to the build settings use "
                             "the menu File->Build Settings...",
                             c.name, c.index)
                    .c_str());
        // The outputs start with values no row expects. A failing lookup that left them untouched
        // would show up as "stale" or 7 instead of empty strings and -1.
        EngineString level = "stale", assets = "stale";
        int resolved = 7;
        EXPECT_EQ(FindLevelToLoad(c.name, c.index, level, assets, resolved), c.found);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(assets, c.assets);
        EXPECT_EQ(resolved, c.resolved);
    }
}
// A level of the build whose file is not in the data folder is named, by
// index too, with the file that is missing.
TEST_F(LevelLoadingTest, ALevelWhoseFileIsMissingIsNamedWithItsFile)
{
    // Removes the file but leaves the build's level list as it is. The lookup therefore recognises
    // level 1 and fails at the later check, with a different message from the one for an unknown
    // level.
    std::remove((PlayerTestEngine::DataFolder() + "/level1").c_str());
    for (auto [name, index] : {std::pair<const char*, int>{"", 1}, {"game", -1}})
    {
        // Both requests report the resolved index 1. Asked by name, the message repeats the
        // caller's spelling, 'game'; asked by index, it uses the build's own name, 'Game'.
        TestLog::ExpectError(FormatString("Level '%s' (1) couldn't be loaded because its file "
                                          "'level1' is missing from the data folder.",
                                          index == -1 ? name : "Game")
                                 .c_str());
        EngineString level, assets;
        int resolved = 7;
        EXPECT_FALSE(FindLevelToLoad(name, index, level, assets, resolved)) << name;
        EXPECT_EQ(level, "");
        // Although the message names index 1, the caller gets -1, as for a level that is not in
        // the build.
        EXPECT_EQ(resolved, -1);
    }
}

// A synchronous load leaves neither the level's nor the shared assets' file
// open, unless a path is kept loaded; a level that cannot be read fails and
// leaves nothing open either.
TEST_F(LevelLoadingTest, ASynchronousLoadClosesTheFilesItRead)
{
    struct Case
    {
        const char* name;
        // Opens the shared assets through LoadExternalStream before the level load, which must
        // then leave that stream open.
        bool keepAssetsLoaded;
        // Overwrites the level file with plain text once the lookup has found it, so that the
        // failure comes from reading and not from finding.
        bool damageLevel;
    };
    const Case cases[] = {
        {"level and shared assets", false, false},
        {"shared assets kept loaded", true, false},
        {"unreadable level", false, true},
    };
    // Levels of their own, one per case: shared assets read outside a fresh
    // instance-ID range keep their places after the objects are destroyed.
    GetBuildLevelQueries().levelFile = [](int index)
    { return index >= 5 && index < 8 ? FormatString("sync%d", index) : EngineString(); };
    PersistentManager& manager = GetPersistentManager();
    const std::string folder = PlayerTestEngine::DataFolder() + "/";
    // The three cases use indices 5, 6 and 7, exactly the range the level query above answers. A
    // fourth case needs that range widened too.
    int index = 5;
    for (const Case& c : cases)
    {
        EngineString level, assets;
        int resolved = -1;
        // The file must exist before the lookup, which refuses a level whose file is missing. It
        // is written under the current index; the lookup on the next line then moves the index on.
        WriteLevel(FormatString("sync%d", index).c_str(), {"Game root"});
        ASSERT_TRUE(FindLevelToLoad("", index++, level, assets, resolved)) << c.name;
        // Written after the lookup because the lookup supplies the name of the shared assets file.
        WriteLevel(assets.c_str(), {"Shared root"});
        if (c.damageLevel)
        {
            FILE* file = std::fopen((folder + level.c_str()).c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs("not a serialized file, but long enough to look like one at first", file);
            std::fclose(file);
        }
        if (c.keepAssetsLoaded)
        {
            // Closes the stream left open under this name by writing the file, so that the next
            // call is what opens it for the case.
            manager.UnloadStream(assets.c_str(), true);  // the writer's
            ASSERT_TRUE(manager.LoadExternalStream(assets.c_str(), folder + assets.c_str(), 0))
                << c.name;
        }
        ConsoleCapture console;  // "UnloadTime: … ms"
        if (c.damageLevel)
        {
            // A damaged level is reported twice, first for the serialized file and then for the
            // level as a whole, so both errors are announced.
            TestLog::ExpectError(FormatString("The file '%s' could not be read: its serialized "
                                              "file version is newer than this player reads.",
                                              level.c_str())
                                     .c_str());
            TestLog::ExpectError(
                FormatString("The level file '%s' could not be read.", level.c_str()).c_str());
        }
        // Additive, so objects already in the scene stay. The return value is the success of the
        // level read: false for the damaged case and true for the other two.
        EXPECT_EQ(LoadSceneSynchronously(level, assets, resolved, kSceneLoadAdditive),
                  !c.damageLevel)
            << c.name;
        // The level's stream must be closed in all three cases, after a failed read as well. The
        // shared assets' stream stays open just in the case that opened it beforehand.
        EXPECT_FALSE(manager.IsStreamLoaded(level.c_str())) << c.name;
        EXPECT_EQ(manager.IsStreamLoaded(assets.c_str()), c.keepAssetsLoaded) << c.name;
        EXPECT_EQ(manager.IsPathKeptLoaded(assets.c_str()), c.keepAssetsLoaded) << c.name;
        // Closes the stream the second case keeps, before its file is deleted below. The other
        // cases make the same call with the stream already closed.
        manager.UnloadStream(assets.c_str(), true);
        // Each root may be absent, since the damaged level supplies no "Game root". Removing them
        // keeps a later case from finding an earlier one's objects.
        for (const char* root : {"Game root", "Shared root"})
            if (GameObject* gameObject = FindGameObject(root))
                DestroyObjectImmediate(gameObject);
        std::remove((folder + level.c_str()).c_str());
        std::remove((folder + assets.c_str()).c_str());
    }
}

TEST_F(LevelLoadingTest, ScriptsLoadLevelsThroughAsyncOperationHandles)
{
    using TavixEngine::Application;
    using TavixEngine::AsyncOperation;
    // By index, in the background: the handle follows the operation to its end
    // and keeps the only reference left once the queue is done with it.
    AsyncOperation* load = Application::LoadLevelAsync(1);
    ASSERT_NE(load, nullptr);
    // The call has only queued the load; it completes while the queue is drained in the block
    // below.
    EXPECT_FALSE(load->get_isDone());
    {
        ConsoleCapture console;  // "UnloadTime: … ms"
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    }
    EXPECT_TRUE(load->get_isDone());
    EXPECT_EQ(load->get_progress(), 1.0f);
    EXPECT_EQ(Application::get_loadedLevel(), 1);
    EXPECT_EQ(GameObjectNames(), (std::vector<std::string>{"Game extra", "Game extra child",
                                                           "Game root", "Game root child"}));
    // The leading :: selects the engine's native class, because the using-declaration above makes
    // the plain name mean the script-side handle.
    auto* operation = static_cast<::AsyncOperation*>(load->m_Ptr);
    // The remaining reference belongs to the handle, so the native operation outlives the queue
    // for as long as the handle is not finalized.
    EXPECT_EQ(operation->GetRefCount(), 1);
    // The finalizer gives it back once; a second run finds nothing to release.
    load->Finalize();
    // Clearing the pointer is what makes the second Finalize harmless and makes a later use of the
    // handle throw instead of reaching a released operation.
    EXPECT_EQ(load->m_Ptr, nullptr);
    load->Finalize();
    EXPECT_EQ(ScriptingAPITests::ThrownClass([&] { load->get_isDone(); }),
              "System.NullReferenceException");

    // By name, ignoring case.
    Application::LoadLevel(System::String::New("mENU"));
    {
        ConsoleCapture console;
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    }
    // Level 1's objects are gone as well, so loading by name replaces the scene just as the load
    // by index did.
    EXPECT_EQ(Application::get_loadedLevel(), 0);
    EXPECT_EQ(GameObjectNames(), (std::vector<std::string>{"Menu root", "Menu root child"}));

    // Levels the build does not have: reported, and no handle.
    TestLog::ExpectError(
        "Level 'Bonus' (-1) couldn't be loaded because it has not been added to the build "
        "settings.\nTo add a level to the build settings use the menu File->Build Settings...");
    // A request by name carries index -1 and one by index carries an empty name, which is how the
    // two expected messages come to differ.
    Application::LoadLevel(System::String::New("Bonus"));
    TestLog::ExpectError(
        "Level '' (5) couldn't be loaded because it has not been added to the build "
        "settings.\nTo add a level to the build settings use the menu File->Build Settings...");
    EXPECT_EQ(Application::LoadLevelAsync(5), nullptr);
    // The two refused requests leave the level loaded before them in place.
    EXPECT_EQ(Application::get_loadedLevel(), 0);
}
}  // namespace
