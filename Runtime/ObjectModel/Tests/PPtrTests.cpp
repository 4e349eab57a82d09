#include <gtest/gtest.h>

#include <string>

#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/PPtr.h"

namespace
{
// Loading on demand through the persistent manager is shown with real files by
// the persistent manager's tests.
TEST(PPtr, DereferencesLiveObjects)
{
    EXPECT_EQ(PPtr<GameObject>().Deref(), nullptr);
    EXPECT_TRUE(PPtr<GameObject>().IsNull());

    GameObject& live = NewGameObject("Live");
    PPtr<GameObject> toLive(&live);
    EXPECT_EQ(toLive.GetInstanceID(), live.GetInstanceID());
    EXPECT_EQ(toLive.Deref(), &live);
    EXPECT_EQ(toLive->GetName(), std::string("Live"));
    EXPECT_EQ(PPtr<Object>(toLive.GetInstanceID()).Deref(), &live);
    EXPECT_EQ(toLive.DerefWithMode(kDerefDuringLoad), &live);
    // The object under the ID must be of the class asked for.
    EXPECT_EQ(PPtr<Transform>(toLive.GetInstanceID()).Deref(), nullptr);
    EXPECT_EQ(PPtr<Component>(live.GetTransform()).Deref(), live.GetTransform());
    DestroyTestHierarchy(live);
    EXPECT_EQ(toLive.Deref(), nullptr);  // a run-time ID is never loaded
    EXPECT_EQ(toLive.DerefWithMode(kDerefDuringLoad), nullptr);
    EXPECT_EQ(PPtr<GameObject>().DerefWithMode(kDerefDuringLoad), nullptr);
    // Without a persistent manager a positive ID names nothing.
    EXPECT_EQ(PPtr<GameObject>(9003).Deref(), nullptr);
}
}  // namespace
