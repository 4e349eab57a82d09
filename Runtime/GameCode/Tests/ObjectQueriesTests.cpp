/*
 * Builds small hierarchies and checks which components the two collectors return and in which
 * order, then what AsMonoBehaviour lets through. The plain collector accepts derived classes, the
 * exact one just the class asked for.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GameCode/ObjectQueries.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// Picks the collector by the exact flag and copies the result into a std::vector, which gtest can
// compare and print.
std::vector<Component*> Collect(GameObject& root, int classID, bool exact)
{
    dynamic_array<Component*> found;
    if (exact)
        CollectComponentsInHierarchyExact(root, classID, found);
    else
        CollectComponentsInHierarchy(root, classID, found);
    return std::vector<Component*>(found.begin(), found.end());
}

TEST(ObjectQueries, CollectComponentsOverTheWholeHierarchy)
{
    GameObject& root = NewGameObject("Root");
    Transform& inactive = NewTransform("Inactive", root.GetTransform());
    Transform& below = NewTransform("Below", &inactive);
    Transform& sibling = NewTransform("Sibling", root.GetTransform());
    // Only this game object is switched off; Below hangs under it and must still be found.
    inactive.GetGameObject().SetActive(false);
    Component& rootBody = AddTestComponentOfClass(root, ClassID(Rigidbody));
    Component& box = AddTestComponentOfClass(inactive.GetGameObject(), ClassID(BoxCollider2D));
    Component& belowQuiet =
        AddTestComponentOfClass(below.GetGameObject(), kTestQuietComponentClassID);
    Component& siblingBox =
        AddTestComponentOfClass(sibling.GetGameObject(), ClassID(BoxCollider2D));

    // Depth first, own components first, inactive ones included.
    EXPECT_EQ(Collect(root, ClassID(Component), false),
              (std::vector<Component*>{root.GetTransform(), &rootBody, &inactive, &box, &below,
                                       &belowQuiet, &sibling, &siblingBox}));
    EXPECT_EQ(Collect(root, ClassID(Collider2D), false),
              (std::vector<Component*>{&box, &siblingBox}));
    // No component is of class Collider2D itself: both boxes are BoxCollider2D, which the inexact
    // query above finds as a derived class.
    EXPECT_EQ(Collect(root, ClassID(Collider2D), true), std::vector<Component*>{});
    EXPECT_EQ(Collect(root, ClassID(BoxCollider2D), true),
              (std::vector<Component*>{&box, &siblingBox}));
    // The root has a transform of its own, so four come back, each parent before its children.
    EXPECT_EQ(Collect(root, ClassID(Transform), true),
              (std::vector<Component*>{root.GetTransform(), &inactive, &below, &sibling}));
    DestroyTestHierarchy(root);

    // A game object without a transform contributes its own components only.
    GameObject& bare = NewGameObject("Bare", true, 0);
    Component& quiet = AddTestComponentOfClass(bare, kTestQuietComponentClassID);
    EXPECT_EQ(Collect(bare, ClassID(Component), false), std::vector<Component*>{&quiet});
    DestroyTestHierarchy(bare);
}

TEST(ObjectQueries, AsMonoBehaviour)
{
    Object& script =
        *CreateObjectFromClassID(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault);
    // An object of another class gives null rather than a wrongly typed pointer, and null input
    // gives null as well.
    Object& other =
        *CreateObjectFromClassID(kTestComponentClassID, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(AsMonoBehaviour(&script), &script);
    EXPECT_EQ(AsMonoBehaviour(&other), nullptr);
    EXPECT_EQ(AsMonoBehaviour(nullptr), nullptr);
    DestroySingleObject(&script);
    DestroySingleObject(&other);
}
}  // namespace
