#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// Objects read from a file are awoken bucket by bucket (managers; other
// objects; bodies; 2D colliders; canvases; game objects and components;
// animators; terrain data; scripts), each bucket in ascending instance ID,
// whatever order the file holds them in.
TEST(LoadIntegration, AwakeFollowsTheBucketsThenAscendingInstanceIDs)
{
    TestPersistentManager manager;
    TestTempDirectory folder;
    const std::string path = folder / "level";

    // Component classes in the file's order; each on a game object of its name.
    struct Part
    {
        const char* name;
        int classID;
    };
    const Part parts[] = {
        {"Script", ClassID(MonoBehaviour)}, {"Animator", ClassID(Animator)},
        {"Plain B", kTestComponentClassID}, {"Plain A", kTestComponentClassID},
        {"Canvas", ClassID(Canvas)},        {"Collider", ClassID(BoxCollider2D)},
        {"Body", ClassID(Rigidbody)},
    };
    SerializedFileContents file{path, {}};
    std::vector<GameObject*> gameObjects;
    for (const Part& part : parts)
    {
        GameObject& gameObject = NewGameObject(part.name, false);
        AddTestComponentOfClass(gameObject, part.classID);
        gameObjects.push_back(&gameObject);
        file.objects.push_back({int64_t(file.objects.size()) + 1, &gameObject});
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            file.objects.push_back(
                {int64_t(file.objects.size()) + 1, &gameObject.GetComponentAtIndex(i)});
    }
    Object* terrain =
        &NewTestObject<TestRecordingObject<ClassID(TerrainData)>>(ClassID(TerrainData));
    Object* levelManager =
        &NewTestObject<TestRecordingObject<kTestManagerClassID>>(kTestManagerClassID);
    file.objects.push_back({int64_t(file.objects.size()) + 1, terrain});
    file.objects.push_back({int64_t(file.objects.size()) + 1, levelManager});
    ASSERT_TRUE(WriteSerializedFiles(&file, 1, false));
    for (GameObject* gameObject : gameObjects)
        DestroyTestHierarchy(*gameObject);
    DestroySingleObject(terrain);
    DestroySingleObject(levelManager);
    TakeSceneLog();

    // Instance IDs handed out from the last path ID down: later in the file, lower ID.
    PersistentManager& persistent = GetPersistentManager();
    for (int64_t pathID = int64_t(file.objects.size()); pathID >= 1; --pathID)
        persistent.PathIDToInstanceID(path, pathID);
    dynamic_array<int> ids(kMemTempAlloc);
    LoadProgress progress;
    ASSERT_EQ(persistent.LoadFileCompletelyThreaded(path, nullptr, ids, -1, 0, progress),
              FileLoadResult::kLoaded);
    EXPECT_TRUE(TakeSceneLog().empty());  // nothing wakes on the loading side
    persistent.IntegrateAllThreadedObjects();

    // The two recording objects store no label: both log " awake 3".
    EXPECT_EQ(TakeSceneLog(), (std::vector<std::string>{
                                  " awake 3",  // the manager
                                  "Body awake 3",
                                  "Collider awake 3",
                                  "Canvas awake 3",
                                  "Plain A awake 3",
                                  "Plain B awake 3",
                                  "Animator awake 3",
                                  " awake 3",  // the terrain data
                                  "Script awake 3",
                              }));
}
}  // namespace
