// Levels written into the test engine's data folder and loaded back: what a
// single load destroys and spares, what an additive load keeps, and how levels
// are found by name and index.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/Misc/Tests/PlayerTestEngine.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Utilities/DynamicArray.h"

namespace
{
const char* const kTransform[] = {"Transform"};

GameObject& NewGameObject(const char* name, GameObject* parent = nullptr)
{
    GameObject& gameObject = CreateGameObjectWithComponents(name, kTransform, 1);
    if (parent != nullptr)
        gameObject.GetTransform()->SetParent(parent->GetTransform());
    return gameObject;
}

// The names of the live game objects, sorted.
std::vector<std::string> GameObjectNames()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(GameObject), &objects, false);
    std::vector<std::string> names;
    for (Object* object : objects)
        names.push_back(object->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

GameObject* FindGameObject(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(GameObject), &objects, false);
    for (Object* object : objects)
        if (std::string(object->GetName()) == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}

// Writes a level of the named root objects, each with one child, into the
// data folder; the objects written are destroyed again.
void WriteLevel(const char* file, const std::vector<std::string>& roots)
{
    SerializedFileContents contents{PlayerTestEngine::DataFolder() + "/" + file, {}};
    std::vector<GameObject*> made;
    for (const std::string& name : roots)
    {
        GameObject& root = NewGameObject(name.c_str());
        GameObject& child = NewGameObject((name + " child").c_str(), &root);
        for (GameObject* gameObject : {&root, &child})
        {
            contents.objects.push_back({int64_t(contents.objects.size()) + 1, gameObject});
            contents.objects.push_back(
                {int64_t(contents.objects.size()) + 1, gameObject->GetTransform()});
        }
        made.push_back(&root);
    }
    ASSERT_TRUE(WriteSerializedFiles(&contents, 1, false));
    for (GameObject* root : made)
        DestroyObjectImmediate(root);
}

// The build's levels while a test runs: "level0", "level1".
const char* const kLevelNames[] = {"Menu", "Game"};
constexpr int kLevelCount = 2;

class LevelLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BuildLevelQueries& levels = GetBuildLevelQueries();
        levels.levelFile = [](int index) {
            return index >= 0 && index < kLevelCount ? FormatString("level%d", index)
                                                     : EngineString();
        };
        levels.levelName = [](int index) {
            return index >= 0 && index < kLevelCount ? EngineString(kLevelNames[index])
                                                     : EngineString();
        };
        levels.levelIndexFromName = [](const char* name)
        {
            for (int i = 0; i < kLevelCount; ++i)
                if (strcasecmp(name, kLevelNames[i]) == 0)
                    return i;
            return -1;
        };
        WriteLevel("level0", {"Menu root"});
        WriteLevel("level1", {"Game root", "Game extra"});
    }

    void TearDown() override
    {
        for (const std::string& name : GameObjectNames())
            if (GameObject* gameObject = FindGameObject(name.c_str()))
                if (gameObject->GetTransform()->GetParent() == nullptr)
                    DestroyObjectImmediate(gameObject);
        ResetLevelState(-1);
        GetBuildLevelQueries() = BuildLevelQueries{};
    }

    static void Load(int index, SceneLoadMode mode)
    {
        EngineString level, assets;
        int resolved = -1;
        ASSERT_TRUE(FindLevelToLoad("", index, level, assets, resolved));
        ConsoleCapture console;  // "UnloadTime: … ms"
        ASSERT_TRUE(LoadSceneSynchronously(level, assets, resolved, mode));
    }
};

TEST_F(LevelLoadingTest, ASingleLoadDestroysTheSceneButItsSurvivorsWithTheirExactHideFlags)
{
    GameObject& old = NewGameObject("Old");
    NewGameObject("Old child", &old);
    GameObject& keeper = NewGameObject("Keeper");
    GameObject& keeperChild = NewGameObject("Keeper child", &keeper);
    GameObject& flagged = NewGameObject("Flagged");  // already carries the survivor value
    keeper.SetHideFlags(1);
    keeperChild.SetHideFlags(2);
    flagged.SetHideFlags(4 | 8);
    AddSurvivor(&keeper);

    Load(1, kSceneLoadSingle);

    EXPECT_EQ(GameObjectNames(),
              (std::vector<std::string>{"Flagged", "Game extra", "Game extra child", "Game root",
                                        "Game root child", "Keeper", "Keeper child"}));
    EXPECT_EQ(FindGameObject("Keeper")->GetHideFlags(), 1);
    EXPECT_EQ(FindGameObject("Keeper child")->GetHideFlags(), 2);
    EXPECT_EQ(FindGameObject("Flagged")->GetHideFlags(), 4 | 8);
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_EQ(GetLoadedLevelName(), "Game");
    EXPECT_EQ(GetLoadedLevelPath(), "level1");
    EXPECT_EQ(GetSurvivorCount(), 1);
}

TEST_F(LevelLoadingTest, ASurvivorDestroyedMeanwhileIsDroppedAtTheNextSingleLoad)
{
    GameObject& gone = NewGameObject("Gone");
    AddSurvivor(&gone);
    AddSurvivor(&NewGameObject("Kept"));
    DestroyObjectImmediate(&gone);
    Load(0, kSceneLoadSingle);
    EXPECT_EQ(GetSurvivorCount(), 1);
    EXPECT_EQ(GameObjectNames(),
              (std::vector<std::string>{"Kept", "Menu root", "Menu root child"}));
}

TEST_F(LevelLoadingTest, AnAdditiveLoadKeepsEverythingAndTheLevelState)
{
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
    EXPECT_EQ(GameObjectNames().size(), 11u);
}

TEST_F(LevelLoadingTest, LevelsAreFoundByNameIgnoringCaseOrByIndex)
{
    struct Case
    {
        const char* name;
        int index;
        bool found;
        const char* level;
        const char* assets;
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
        if (!c.found)
            TestLog::ExpectError(
                FormatString("Level '%s' (%d) couldn't be loaded because it has not been added "
                             "to the build settings.\nTo add a level to the build settings use "
                             "the menu File->Build Settings...",
                             c.name, c.index)
                    .c_str());
        EngineString level = "stale", assets = "stale";
        int resolved = 7;
        EXPECT_EQ(FindLevelToLoad(c.name, c.index, level, assets, resolved), c.found);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(assets, c.assets);
        EXPECT_EQ(resolved, c.resolved);
    }
}
}  // namespace
