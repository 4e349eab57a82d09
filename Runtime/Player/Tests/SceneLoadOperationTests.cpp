// Scene loads through the preload manager, stepped as the player loop steps
// it: progress and hold-back, what single and additive loads leave, the unload
// queued behind a single load, and the preload list of a scene's shared assets.

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Player/Tests/LevelLoadingFixture.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/PreloadData.h"
#include "Runtime/Streaming/SceneLoadOperation.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using namespace LevelTests;

// The tests call UpdatePreloading themselves, so each one controls how far a load gets between two
// checks. Whatever a test leaves queued is finished by TearDown.
class SceneOperationTest : public LevelLoadingTest
{
protected:
    // Queued loads are drained before the base fixture takes its data down, so no operation
    // carries over into the next test. The inner scope ends the capture first, leaving the base
    // TearDown to log as usual.
    void TearDown() override
    {
        {
            ConsoleCapture quiet;
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        }
        LevelLoadingTest::TearDown();
    }

    // Player-loop steps until the condition holds; the highest progress seen.
    template <class Condition>
    float StepUntil(AsyncOperation& operation, Condition condition)
    {
        ConsoleCapture quiet;  // unload times and unused-file counts
        float highest = operation.GetProgress();
        // The step count is bounded, so a load that never meets the condition fails the
        // expectation below instead of hanging the run. Progress is sampled after each step,
        // including the one that meets the condition, and the sleep gives work off this thread
        // time to advance.
        for (int i = 0; i < 20000 && !condition(); ++i)
        {
            GetPreloadManager().UpdatePreloading();
            highest = std::max(highest, operation.GetProgress());
            Thread::Sleep(0.0005);
        }
        EXPECT_TRUE(condition());
        return highest;
    }
};

TEST_F(SceneOperationTest, ASingleLoadWaitsAtNineTenthsForActivationThenReplacesTheScene)
{
    Load(0, kSceneLoadSingle);
    // Index -1 leaves the choice to the name, and the lower-case spelling still finds level 1.
    LoadSceneOperation* operation = LoadLevelAsync("game", -1, false, false);
    ASSERT_NE(operation, nullptr);
    // Set before the first step, since a load that is free to activate could replace the scene
    // while it is being stepped.
    operation->SetSceneActivationAllowed(false);
    float highest = StepUntil(
        *operation, [&] { return operation->GetStatus() == PreloadManagerOperation::kPerformed; });
    // Further steps must not move a held load: its progress stays at 0.9 and the menu's objects
    // stay in place.
    for (int i = 0; i < 5; ++i)
        GetPreloadManager().UpdatePreloading();
    EXPECT_LE(highest, 0.9f);
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(GameObjectNames(), (std::vector<std::string>{"Menu root", "Menu root child"}));

    operation->SetSceneActivationAllowed(true);
    StepUntil(*operation, [&] { return operation->IsDone(); });
    EXPECT_FLOAT_EQ(operation->GetProgress(), 1.0f);
    EXPECT_EQ(GameObjectNames(), (std::vector<std::string>{"Game extra", "Game extra child",
                                                           "Game root", "Game root child"}));
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    // The unload of unused assets is queued behind the scene.
    EXPECT_TRUE(GetPreloadManager().IsLoading());
    {
        ConsoleCapture quiet;
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    }
    EXPECT_FALSE(GetPreloadManager().IsLoading());
    // With the queue empty, the one reference left is the test's own, which it gives back here.
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
}

TEST_F(SceneOperationTest, AnAdditiveLoadAddsFreshObjectsEachTimeAndQueuesNoUnload)
{
    Load(0, kSceneLoadSingle);
    // The same level is added twice: a second load that reused the first one's objects would leave
    // one "Game root" instead of two.
    for (int round = 1; round <= 2; ++round)
    {
        LoadSceneOperation* operation = LoadLevelAsync("", 1, true, false);
        ASSERT_NE(operation, nullptr);
        StepUntil(*operation, [&] { return operation->IsDone(); });
        EXPECT_FALSE(GetPreloadManager().IsLoading());
        operation->Release();
    }
    std::vector<std::string> names = GameObjectNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Game root"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Menu root"), 1);
    // The loaded level stays the menu's 0, although level 1 was added twice.
    EXPECT_EQ(GetLoadedLevelIndex(), 0);
}

TEST_F(SceneOperationTest, AMustFinishLoadCompletesInTheNextStep)
{
    LoadSceneOperation* operation = LoadLevelAsync("Menu", -1, false, true);
    ASSERT_NE(operation, nullptr);
    {
        ConsoleCapture quiet;
        // One step, without sleeping or polling, has to finish both the load and whatever it
        // queued, as IsLoading confirms below.
        GetPreloadManager().UpdatePreloading();
    }
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoading());
    EXPECT_EQ(GameObjectNames(), (std::vector<std::string>{"Menu root", "Menu root child"}));
    operation->Release();
}

TEST_F(SceneOperationTest, AnUnknownLevelQueuesNothing)
{
    TestLog::ExpectError("Level 'Bonus' (-1) couldn't be loaded because it has not been added to "
                         "the build settings.\nTo add a level to the build settings use the menu "
                         "File->Build Settings...");
    EXPECT_EQ(LoadLevelAsync("Bonus", -1, false, false), nullptr);
    EXPECT_FALSE(GetPreloadManager().IsLoading());
}

// A scene file whose path IDs fit no fresh instance-ID range cannot be read:
// the load reports it, completes and adds nothing.
TEST_F(SceneOperationTest, ASceneFileThatCannotBeReadCompletesAndAddsNothing)
{
    Load(0, kSceneLoadSingle);
    GameObject& root = NewGameObject("Far root");
    // Path IDs 1 and 2^40 lie 1099511627775 apart, more than a 32-bit instance ID can span, so no
    // single range holds both. The file takes the place of level 1, the one "Game" loads.
    SerializedFileContents far{PlayerTestEngine::DataFolder() + "/level1",
                               {{1, &root}, {int64_t(1) << 40, root.GetTransform()}}};
    ASSERT_TRUE(WriteSerializedFiles(&far, 1, false));
    // Removed once written, so that a "Far root" among the names could only have come from the
    // file.
    DestroyObjectImmediate(&root);

    TestLog::ExpectError("The path IDs of 'level1' do not fit a fresh instance-ID range.");
    LoadSceneOperation* operation = LoadLevelAsync("Game", -1, true, false);
    ASSERT_NE(operation, nullptr);
    StepUntil(*operation, [&] { return operation->IsDone(); });
    EXPECT_EQ(GameObjectNames(), (std::vector<std::string>{"Menu root", "Menu root child"}));
    operation->Release();
}

// The object at local identifier 1 of the shared assets names the objects to
// read before the scene; anything else there is passed over.
TEST_F(SceneOperationTest, ThePreloadListOfTheSharedAssetsIsReadWithTheScene)
{
    for (bool preloadData : {true, false})
    {
        const std::string folder = PlayerTestEngine::DataFolder();
        Object* listed =
            CreateObjectFromClassID(ClassID(PreloadData), 0, kMemBaseObject, kCreateObjectDefault);
        listed->SetName("listed");
        auto* first = static_cast<PreloadData*>(
            CreateObjectFromClassID(ClassID(PreloadData), 0, kMemBaseObject, kCreateObjectDefault));
        if (preloadData)
            first->m_Assets.push_back(PPtr<Object>(listed));
        GameObject& other = NewGameObject("Not preload data");
        // In the second round identifier 1 holds a game object, so nothing names the object in
        // extra.assets and it must stay unread.
        SerializedFileContents files[] = {
            {folder + "/extra.assets", {{1, listed}}},
            {folder + "/sharedassets1.assets",
             {{1, preloadData ? first : static_cast<Object*>(&other)}}}};
        ASSERT_TRUE(WriteSerializedFiles(files, 2, false));
        const SerializedFileContents& extra = files[0];
        const SerializedFileContents& shared = files[1];
        DestroySingleObject(listed);
        DestroySingleObject(first);
        DestroyObjectImmediate(&other);
        // The ID is worked out from the path and identifier while the object itself is gone, so
        // the lookup after the load tells whether the file's copy was read.
        const int listedID = GetPersistentManager().PathIDToInstanceID(extra.path, 1);

        LoadSceneOperation* operation = LoadLevelAsync("Game", -1, true, false);
        ASSERT_NE(operation, nullptr);
        StepUntil(*operation, [&] { return operation->IsDone(); });
        EXPECT_EQ(Object::IDToPointer(listedID) != nullptr, preloadData) << preloadData;
        operation->Release();
        // The next round must not find this round's object, nor streams still open on files it is
        // about to rewrite.
        if (Object* loaded = Object::IDToPointer(listedID))
            DestroySingleObject(loaded);
        GetPersistentManager().UnloadStream(extra.path, true);
        GetPersistentManager().UnloadStream(shared.path, true);
        std::remove(shared.path.c_str());
    }
}

TEST(SceneObjects, ManagersLoadedWithTheSceneByMode)
{
    struct Case
    {
        int classID;
        bool single;
        bool additive;
    };
    const Case cases[] = {
        {ClassID(BuildSettings), false, false},   // a global manager
        {ClassID(LightmapSettings), true, true},  // kept in every mode
        {ClassID(NavMeshSettings), true, true},
        {ClassID(GameObject), true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsLoadedWithScene(c.classID, kSceneLoadSingle), c.single) << c.classID;
        EXPECT_EQ(IsLoadedWithScene(c.classID, kSceneLoadAdditive), c.additive) << c.classID;
        // The first scene is expected to follow the single-load answer.
        EXPECT_EQ(IsLoadedWithScene(c.classID, kSceneLoadFirstScene), c.single) << c.classID;
    }
}
}  // namespace
