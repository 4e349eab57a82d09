/*
 * Builds small object hierarchies, copies them through the cloning calls and compares copy and
 * source. The Prefab fixture covers links inside and outside the copied tree, a second hierarchy
 * uses rectangles, and the last test copies a lone named object. A test destroys its copies
 * itself, since the fixture's destructor reaches only what its constructor made. The awakening
 * check reads a shared log, which the fixture empties after building.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Tests/TestClasses.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// Root with children A (at 1, 0, 0) and B; A has child C. Root's link points at
// C (inside), A's at an outside object, B's at Root's transform.
struct Prefab
{
    Prefab()
    {
        outside = &NewTransform("Outside");
        root = &NewTransform("Root");
        a = &NewTransform("A", root);
        b = &NewTransform("B", root);
        c = &NewTransform("C", a);
        a->SetLocalPosition(Vector3f(1, 0, 0));
        a->SetLocalScale(Vector3f(2, 2, 2));
        // The links are added once all the transforms exist, because Root's target C is made last.
        // Their order, Root then A then B, also decides the awakening order that the first test
        // expects.
        rootLink = &Link(*root, 7, c);
        Link(*a, 8, outside);
        Link(*b, 9, root);
        // Drops what building the hierarchy logged, so the log a test takes later holds only the
        // awakenings caused by cloning.
        TakeSceneLog();
    }
    ~Prefab()
    {
        // A, B and C go with Root as its descendants; Outside has no parent and needs its own
        // call.
        DestroyObjectImmediate(&root->GetGameObject());
        DestroyObjectImmediate(&outside->GetGameObject());
    }
    static TestLinkComponent& Link(Transform& at, int number, Component* target)
    {
        auto& link =
            AddTestComponent<TestLinkComponent>(at.GetGameObject(), kTestLinkComponentClassID);
        link.number = number;
        link.target = target;
        return link;
    }
    static TestLinkComponent& LinkOf(Transform& transform)
    {
        // Index 0 is the transform, so 1 is the link, the first component added after it. The cast
        // is unchecked: call this only for Root, A, B or their copies, as C and Outside carry no
        // link.
        return static_cast<TestLinkComponent&>(transform.GetGameObject().GetComponentAtIndex(1));
    }

    Transform* outside;
    Transform* root;
    Transform* a;
    Transform* b;
    Transform* c;
    TestLinkComponent* rootLink;
};

TEST(CloneObject, HierarchyReferencesPointAtTheClonesAndOutsideOnesStay)
{
    Prefab prefab;
    auto* copy = static_cast<GameObject*>(InstantiateObject(prefab.root->GetGameObject()));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetName(), "Root(Clone)");
    Transform& root = *copy->GetTransform();
    EXPECT_EQ(root.GetParent(), nullptr);
    ASSERT_EQ(root.GetChildrenCount(), 2);
    Transform& a = root.GetChild(0);
    Transform& b = root.GetChild(1);
    ASSERT_EQ(a.GetChildrenCount(), 1);
    Transform& c = a.GetChild(0);
    EXPECT_STREQ(a.GetName(), "A");
    EXPECT_STREQ(b.GetName(), "B");
    EXPECT_STREQ(c.GetName(), "C");
    EXPECT_EQ(c.GetParent(), &a);
    EXPECT_EQ(a.GetLocalPosition().x, 1);
    EXPECT_EQ(a.GetLocalScale().y, 2);
    for (Transform* each : {&root, &a, &b, &c})
        EXPECT_NE(each->GetInstanceID(), 0);
    EXPECT_NE(&a, prefab.a);

    EXPECT_EQ(Prefab::LinkOf(root).number, 7);
    EXPECT_EQ(Prefab::LinkOf(root).target, &c);           // inside: the copy
    EXPECT_EQ(Prefab::LinkOf(a).target, prefab.outside);  // outside: unchanged
    // B's link refers upwards, to Root's transform, so remapping has to work towards an ancestor
    // as well as a descendant.
    EXPECT_EQ(Prefab::LinkOf(b).target, &root);
    EXPECT_EQ(prefab.rootLink->target, prefab.c);  // the source is untouched

    // Every copied component was awakened for instantiation, in table order
    // (ascending source ID: the later made first).
    std::vector<std::string> log = TakeSceneLog();
    // C has no link component, so it logs nothing. The name Root(Clone) shows that the suffix is
    // added before the awakening.
    EXPECT_EQ(log, (std::vector<std::string>{"B awake 4", "A awake 4", "Root(Clone) awake 4"}));
    EXPECT_TRUE(copy->IsActive());
    DestroyObjectImmediate(copy);
}

TEST(CloneObject, ComponentCopyComesWithItsGameObjectAndIsPlaced)
{
    Prefab prefab;
    TestLinkComponent& source = Prefab::LinkOf(*prefab.a);
    auto* copy = static_cast<TestLinkComponent*>(
        InstantiateObjectAt(source, Vector3f(5, 6, 7), Quaternionf(0, 0, 0, 1)));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &source);
    GameObject& gameObject = copy->GetGameObject();
    EXPECT_STREQ(gameObject.GetName(), "A(Clone)");
    Transform& transform = *gameObject.GetTransform();
    // The copy of A alone, its child included, placed at the world pose.
    EXPECT_EQ(transform.GetParent(), nullptr);
    EXPECT_EQ(transform.GetChildrenCount(), 1);
    // A sat at local x = 1, so 5 shows that the given position replaces the copied one; adding the
    // two would give 6.
    EXPECT_EQ(transform.GetPosition().x, 5);
    EXPECT_EQ(transform.GetPosition().z, 7);
    EXPECT_EQ(copy->target, prefab.outside);
    DestroyObjectImmediate(&gameObject);
}

TEST(CloneObject, RectTransformHierarchyKeepsItsRectanglesAndIsPlaced)
{
    GameObject& panel = NewGameObject("Panel", true, ClassID(RectTransform));
    auto& root = static_cast<RectTransform&>(*panel.GetTransform());
    root.SetAnchorMin(Vector2f(0.25f, 0));
    root.SetAnchorMax(Vector2f(0.75f, 1));
    root.SetPivot(Vector2f(0, 1));
    root.SetSizeDelta(Vector2f(200, 50));
    root.SetAnchoredPosition(Vector2f(10, 20));
    GameObject& label = NewGameObject("Label", true, ClassID(RectTransform));
    auto& child = static_cast<RectTransform&>(*label.GetTransform());
    ASSERT_TRUE(child.SetParent(&root, kLocalPositionStays));
    child.SetAnchorMin(Vector2f(0, 0));
    child.SetAnchorMax(Vector2f(1, 1));
    child.SetSizeDelta(Vector2f(0, 0));

    const Quaternionf rotation = AxisAngle(Vector3f(0, 0, 1), 0.5f);
    auto* copy = static_cast<GameObject*>(InstantiateObjectAt(panel, Vector3f(3, 4, 5), rotation));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetTransform()->GetClassID(), ClassID(RectTransform));
    auto& rootCopy = static_cast<RectTransform&>(*copy->GetTransform());
    EXPECT_EQ(rootCopy.GetAnchorMin(), Vector2f(0.25f, 0));
    EXPECT_EQ(rootCopy.GetAnchorMax(), Vector2f(0.75f, 1));
    EXPECT_EQ(rootCopy.GetPivot(), Vector2f(0, 1));
    EXPECT_EQ(rootCopy.GetSizeDelta(), Vector2f(200, 50));
    // Placed: the anchored position follows the new place and survives the awakening.
    EXPECT_EQ(rootCopy.GetAnchoredPosition(), Vector2f(3, 4));
    ExpectNear(rootCopy.GetPosition(), Vector3f(3, 4, 5));
    EXPECT_NEAR(rootCopy.GetRotation().z, rotation.z, 1e-6f);
    EXPECT_NEAR(rootCopy.GetRotation().w, rotation.w, 1e-6f);
    // The lower left corner is minus pivot times size: x = -0 * 200 = 0 and y = -1 * 50 = -50.
    EXPECT_EQ(rootCopy.GetRect(), Rectf(0, -50, 200, 50));

    // The child stretches over the copy's rectangle.
    ASSERT_EQ(rootCopy.GetChildrenCount(), 1);
    ASSERT_EQ(rootCopy.GetChild(0).GetClassID(), ClassID(RectTransform));
    auto& childCopy = static_cast<RectTransform&>(rootCopy.GetChild(0));
    EXPECT_NE(&childCopy, &child);
    EXPECT_EQ(childCopy.GetAnchorMax(), Vector2f(1, 1));
    EXPECT_EQ(childCopy.GetSizeDelta(), Vector2f(0, 0));
    // Anchors from 0 to 1 with a zero size delta take the parent's full 200 by 50. The pivot, left
    // at its default, is the middle, so the corner lies at (-100, -25).
    EXPECT_EQ(childCopy.GetRect(), Rectf(-100, -25, 200, 50));
    // The middle of the parent's rectangle, measured from the parent's pivot: 0 + 200 / 2 = 100
    // and -50 + 50 / 2 = -25.
    EXPECT_EQ(childCopy.GetLocalPosition().x, 100);
    EXPECT_EQ(childCopy.GetLocalPosition().y, -25);

    // The source keeps its place.
    EXPECT_EQ(root.GetAnchoredPosition(), Vector2f(10, 20));
    ExpectNear(root.GetPosition(), Vector3f(10, 20, 0));
    DestroyObjectImmediate(copy);

    // A child copied alone is placed even where its stale local position already is.
    ASSERT_EQ(child.GetLocalPosition(), Vector3f(100, -25, 0));
    auto* childAlone = static_cast<GameObject*>(
        InstantiateObjectAt(label, Vector3f(100, -25, 0), Quaternionf(0, 0, 0, 1)));
    ASSERT_NE(childAlone, nullptr);
    auto& placed = static_cast<RectTransform&>(*childAlone->GetTransform());
    EXPECT_EQ(placed.GetParent(), nullptr);
    // Under Panel the anchored position was (0, 0), as the anchors already put the label at (100,
    // -25). Without a parent the whole offset must move into the anchored position, so a placement
    // skipped because the local position already matches would fail here.
    EXPECT_EQ(placed.GetAnchoredPosition(), Vector2f(100, -25));
    ExpectNear(placed.GetPosition(), Vector3f(100, -25, 0));
    DestroyObjectImmediate(childAlone);
    DestroyObjectImmediate(&panel);
}

TEST(CloneObject, AnAssetIsCopiedAlone)
{
    auto& asset = NewTestObject<NamedObject>(kTestNamedClassID);
    asset.SetName("Material");
    CloneRemapTable table(kMemTempAlloc);
    // CloneObject keeps the name and records one source and copy pair, as a lone asset brings
    // nothing else along; InstantiateObject below adds the suffix.
    Object* copy = CloneObject(asset, table);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].source, asset.GetInstanceID());
    EXPECT_EQ(table[0].copy, copy->GetInstanceID());
    EXPECT_STREQ(copy->GetName(), "Material");
    Object* named = InstantiateObject(asset);
    EXPECT_STREQ(named->GetName(), "Material(Clone)");
    for (Object* each : {&static_cast<Object&>(asset), copy, named})
        DestroySingleObject(each);
}
}  // namespace
