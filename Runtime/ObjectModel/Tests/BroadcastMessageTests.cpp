/*
 * Tests that a broadcast reaches the game objects that are active in the hierarchy, in ascending
 * instance ID, and how it copes with a receiver that changes the scene meanwhile. Scene builds a
 * fixed set of objects with recording components, whose entries in the shared scene log are
 * filtered down to the broadcast message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
using Log = std::vector<std::string>;

// The scene log's "OnLevelWasLoaded" entries, which are then all taken.
Log TakeBroadcastLog()
{
    // Taking the log empties it, so entries for other messages are discarded here, not kept for
    // later.
    Log received;
    for (const std::string& entry : TakeSceneLog())
        if (entry.find(" OnLevelWasLoaded") != std::string::npos)
            received.push_back(entry);
    return received;
}

void BroadcastLevelLoaded(int level)
{
    MessageData data;
    data.SetData<int>(level, kMessageParameterInt);
    SendMessageToEveryActiveGameObject(kOnLevelWasLoaded, data);
}

// Game objects made in the order given, each with a recording component; the
// later made has the lower instance ID.
struct Scene
{
    Scene()
    {
        // Ascending ID is the reverse of this order: C, Kid, Under, B, Sleeper, A.
        a = &Make("A", nullptr, true);
        sleeper = &Make("Sleeper", nullptr, false);
        b = &Make("B", nullptr, true);
        under = &Make("Under", sleeper, true);  // self-active below an inactive parent
        kid = &Make("Kid", a, true);
        c = &Make("C", nullptr, true);
        // Drops what building the scene logged.
        TakeSceneLog();
    }
    ~Scene()
    {
        // Only the roots are listed; Kid and Under go with their parents.
        for (GameObject* root : {a, sleeper, b, c})
            if (root != nullptr)
                DestroyObjectImmediate(root);
    }
    static GameObject& Make(const char* name, GameObject* parent, bool active)
    {
        GameObject& gameObject = NewGameObject(name, active);
        if (parent != nullptr)
        {
            EXPECT_TRUE(
                gameObject.GetTransform()->SetParent(parent->GetTransform(), kLocalPositionStays));
        }
        AddTestComponent<TestComponent>(gameObject);
        return gameObject;
    }
    static TestComponent& Receiver(GameObject& gameObject)
    {
        // Index 0 is the Transform; Make adds the recording component right after it.
        return static_cast<TestComponent&>(gameObject.GetComponentAtIndex(1));
    }

    GameObject* a;
    GameObject* sleeper;
    GameObject* b;
    GameObject* under;
    GameObject* kid;
    GameObject* c;
};

TEST(SendMessageToEveryActiveGameObject, ReachesTheActiveOnesInAscendingInstanceIDWithTheData)
{
    Scene scene;
    // Guards the premise of the expected order, that later objects have lower IDs.
    ASSERT_LT(scene.c->GetInstanceID(), scene.kid->GetInstanceID());
    BroadcastLevelLoaded(7);
    EXPECT_EQ(TakeBroadcastLog(), (Log{"C OnLevelWasLoaded 7", "Kid OnLevelWasLoaded 7",
                                       "B OnLevelWasLoaded 7", "A OnLevelWasLoaded 7"}));
}

TEST(SendMessageToEveryActiveGameObject, ChangesMadeByAReceiverApplyToTheLaterOnes)
{
    Scene scene;
    // C comes first: it destroys Kid, deactivates B and activates Sleeper.
    Scene::Receiver(*scene.c).onMessage = [&](TestComponent&, const char* message)
    {
        if (std::string(message) != "OnLevelWasLoaded")
            return;
        DestroyObjectImmediate(scene.kid);
        scene.b->SetActive(false);
        scene.sleeper->SetActive(true);
    };
    // Read before the broadcast, because scene.kid points to a destroyed object afterwards.
    const int kidID = scene.kid->GetInstanceID();
    BroadcastLevelLoaded(1);
    EXPECT_EQ(Object::IDToPointer(kidID), nullptr);
    // Under needed no change of its own: it became active when its parent did.
    EXPECT_TRUE(scene.under->IsActive());
    // Sleeper and Under were activated during the broadcast: not reached.
    EXPECT_EQ(TakeBroadcastLog(), (Log{"C OnLevelWasLoaded 1", "A OnLevelWasLoaded 1"}));

    // Must be removed before the second broadcast, or the callback would destroy Kid again. B
    // stays inactive, so it is missing from the second log.
    Scene::Receiver(*scene.c).onMessage = nullptr;
    BroadcastLevelLoaded(2);
    EXPECT_EQ(TakeBroadcastLog(), (Log{"C OnLevelWasLoaded 2", "Under OnLevelWasLoaded 2",
                                       "Sleeper OnLevelWasLoaded 2", "A OnLevelWasLoaded 2"}));
}
}  // namespace
