/*
 * Follows an instance ID through a PPtr to its object. Live objects come from the object map, an
 * unknown positive ID goes to the load hook, and load-time mode goes to a separate hook. Both
 * doubles record their calls in a list owned by the test, so it can also prove which dereferences
 * asked for nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/BaseClasses/Tests/SceneTestClasses.h"
#include "Runtime/BaseClasses/Transform.h"

namespace
{
// A persistent manager double that loads game objects for positive IDs.
std::vector<std::string>* g_Calls = nullptr;

// Creates the object under the requested ID, so the next dereference finds it in the map and
// doesn't load again.
Object* LoadGameObject(int instanceID)
{
    g_Calls->push_back("load " + std::to_string(instanceID));
    return CreateObjectFromClassID(ClassID(GameObject), instanceID, kMemBaseObject,
                                   kCreateObjectDefault);
}

Object* FindDuringLoad(int instanceID)
{
    g_Calls->push_back("find during load " + std::to_string(instanceID));
    return Object::IDToPointer(instanceID);
}

PersistenceHooks LoadingHooks()
{
    PersistenceHooks hooks{};
    hooks.loadObject = &LoadGameObject;
    hooks.findObjectDuringLoad = &FindDuringLoad;
    return hooks;
}

TEST(PPtr, DereferencesLiveObjectsAndLoadsPersistentOnesOnce)
{
    std::vector<std::string> calls;
    g_Calls = &calls;
    const PersistenceHooks hooks = LoadingHooks();
    SetPersistenceHooks(&hooks);

    EXPECT_EQ(PPtr<GameObject>().Deref(), nullptr);
    EXPECT_TRUE(PPtr<GameObject>().IsNull());

    GameObject& live = NewGameObject("Live");
    PPtr<GameObject> toLive(&live);
    EXPECT_EQ(toLive.GetInstanceID(), live.GetInstanceID());
    EXPECT_EQ(toLive.Deref(), &live);
    EXPECT_EQ(toLive->GetName(), std::string("Live"));
    EXPECT_EQ(PPtr<Object>(toLive.GetInstanceID()).Deref(), &live);
    // The object under the ID must be of the class asked for.
    EXPECT_EQ(PPtr<Transform>(toLive.GetInstanceID()).Deref(), nullptr);
    // An object of a derived class satisfies a pointer to its base.
    EXPECT_EQ(PPtr<Component>(live.GetTransform()).Deref(), live.GetTransform());
    DestroyTestHierarchy(live);
    EXPECT_EQ(toLive.Deref(), nullptr);  // a run-time ID is never loaded

    PPtr<GameObject> stored(9001);
    GameObject* loaded = stored.Deref();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 9001);
    EXPECT_EQ(stored.Deref(), loaded);  // now in the map
    EXPECT_EQ(stored.DerefWithMode(kDerefDuringLoad), loaded);
    EXPECT_EQ(PPtr<GameObject>().DerefWithMode(kDerefDuringLoad), nullptr);
    // One load for two plain dereferences of 9001, and no entry for the null pointers or the
    // destroyed object.
    EXPECT_EQ(calls, (std::vector<std::string>{"load 9001", "find during load 9001"}));

    // Removed before calls goes out of scope, as both doubles write through g_Calls.
    SetPersistenceHooks(nullptr);
    EXPECT_EQ(stored.DerefWithMode(kDerefDuringLoad), loaded);  // the map alone
    EXPECT_EQ(PPtr<GameObject>(9003).Deref(), nullptr);
    DestroySingleObject(loaded);
}
}  // namespace
