#pragma once
// Levels written into the player test engine's data folder: two levels of
// named root objects with one child each ("Menu" as level0, "Game" as
// level1), the build's level queries answering for them, and the live game
// objects by name.

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Player/Tests/PlayerTestEngine.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace LevelTests
{
inline const char* const kTransform[] = {"Transform"};

inline GameObject& NewGameObject(const char* name, GameObject* parent = nullptr)
{
    GameObject& gameObject = CreateGameObjectWithComponents(name, kTransform, 1);
    if (parent != nullptr)
        gameObject.GetTransform()->SetParent(parent->GetTransform());
    return gameObject;
}

// The names of the live game objects, sorted.
// The names of the game objects, but those the engine makes for itself.
inline std::vector<std::string> GameObjectNames()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindAllDerivedObjects(ClassID(GameObject), &objects, false);
    std::vector<std::string> names;
    for (Object* object : objects)
        if (object->GetHideFlags() != kHideFlagHideAndDontSave)
            names.push_back(object->GetName());
    std::sort(names.begin(), names.end());
    return names;
}

inline GameObject* FindGameObject(const char* name)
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
inline void WriteLevel(const char* file, const std::vector<std::string>& roots)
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
inline const char* const kLevelNames[] = {"Menu", "Game"};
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
        // A loaded level's file stays open and would be read again in place
        // of what the next test writes.
        for (int i = 0; i < kLevelCount; ++i)
            GetPersistentManager().UnloadStream(FormatString("level%d", i).c_str(), true);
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
}  // namespace LevelTests
