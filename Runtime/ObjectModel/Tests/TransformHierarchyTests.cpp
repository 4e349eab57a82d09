/*
 * Tests how transforms are linked into trees: reparenting, sibling order, removal, path lookup and
 * the repair of damaged links. Test components write the messages they receive to a shared scene
 * log, which TakeSceneLog returns and empties, so a test clears it after building its tree and
 * then compares exact message sequences. Hierarchies are real game objects and are not freed by
 * scope: each test destroys its roots, directly or through the destructors of Move and PathTree.
 * SetParentInternal and GetChildrenInternal write one side of a link only, which is how the tests
 * build inconsistent trees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectModel/TransformHierarchy.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Log = std::vector<std::string>;

// Copies the child list into a vector, so that gtest can compare it with an expected order and
// later changes to the hierarchy do not affect the result.
std::vector<Transform*> Children(const Transform& t)
{
    return std::vector<Transform*>(t.GetChildren().begin(), t.GetChildren().end());
}

// Old parent A, new parent B, the moved T with its child C; all listen.
struct Move
{
    // The members are references bound in declaration order, and T is created under A and C under
    // T, so a, t and c must stay declared in that order.
    Move()
        : a(NewTransform("A")), b(NewTransform("B")), t(NewTransform("T", &a)),
          c(NewTransform("C", &t))
    {
        for (Transform* each : {&a, &b, &t, &c})
            AddTestComponent<TestComponent>(each->GetGameObject());
        // Drops what building the tree logged, so that a test sees only the messages of its own
        // calls.
        TakeSceneLog();
    }
    // T and C go with whichever of A and B holds T at the end. A test that leaves T outside both
    // has to destroy it itself.
    ~Move()
    {
        DestroyTestHierarchy(a.GetGameObject());
        DestroyTestHierarchy(b.GetGameObject());
    }
    Transform& a;
    Transform& b;
    Transform& t;
    Transform& c;
};

TEST(TransformHierarchy, ReparentingMessagesInOrder)
{
    // The announcement goes to the whole moved subtree before anything changes. Then each
    // transform gets its change mask followed by the parent message, T before C, and last the old
    // and the new parent hear about their children. Keeping the world pose gives T mask 32; C gets
    // 33, which is 32 with the position bit 1 added. Keeping the local values gives 43, which is
    // 32 + 8 + 2 + 1, because position, rotation and scale in the world may all differ.
    // Deactivation runs child first, between T's change and its parent message.
    struct Case
    {
        const char* name;
        SetParentFlags flags;
        bool newParentActive;
        Log expected;
    } cases[] = {
        {"keeping the world pose",
         kWorldPositionStays,
         true,
         {"T OnBeforeTransformParentChanged", "C OnBeforeTransformParentChanged",
          "T OnTransformChanged 32", "T OnTransformParentChanged", "C OnTransformChanged 33",
          "C OnTransformParentChanged", "A OnTransformChildrenChanged",
          "B OnTransformChildrenChanged"}},
        {"keeping the local values",
         kLocalPositionStays,
         true,
         {"T OnBeforeTransformParentChanged", "C OnBeforeTransformParentChanged",
          "T OnTransformChanged 43", "T OnTransformParentChanged", "C OnTransformChanged 43",
          "C OnTransformParentChanged", "A OnTransformChildrenChanged",
          "B OnTransformChildrenChanged"}},
        {"under an inactive parent the moved subtree deactivates",
         kWorldPositionStays,
         false,
         {"T OnBeforeTransformParentChanged", "C OnBeforeTransformParentChanged",
          "T OnTransformChanged 32", "C deactivate 0", "T deactivate 0",
          "T OnTransformParentChanged", "C OnTransformChanged 33", "C OnTransformParentChanged",
          "A OnTransformChildrenChanged", "B OnTransformChildrenChanged"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Move move;
        if (!c.newParentActive)
        {
            // B is made inactive before the move, and whatever that logs is dropped, so the
            // expected list holds only the effects of SetParent.
            move.b.GetGameObject().SetActive(false);
            TakeSceneLog();
        }
        EXPECT_TRUE(move.t.SetParent(&move.b, c.flags));
        EXPECT_EQ(TakeSceneLog(), c.expected);
        EXPECT_EQ(move.t.GetParent(), &move.b);
        EXPECT_EQ(Children(move.a), std::vector<Transform*>{});
        EXPECT_EQ(Children(move.b), std::vector<Transform*>{&move.t});
        // T itself was not switched off; its active state follows from the new parent.
        EXPECT_EQ(move.t.GetGameObject().IsActive(), c.newParentActive);
    }
}

TEST(TransformHierarchy, RefusedReparentingChangesAndSendsNothing)
{
    Move move;
    // Asking for the current parent counts as success and returns true, although nothing is done;
    // the two calls after it would close a loop and return false.
    EXPECT_TRUE(move.t.SetParent(&move.a));   // already there
    EXPECT_FALSE(move.t.SetParent(&move.c));  // below itself
    EXPECT_FALSE(move.t.SetParent(&move.t));
    // One check covers all three calls: neither the no-op nor the refusals may send even the
    // announcement that precedes a real move.
    EXPECT_TRUE(TakeSceneLog().empty());

    // While the old parent deactivates.
    static_cast<TestComponent&>(move.a.GetGameObject().GetComponentAtIndex(1)).onDeactivate =
        [&](TestComponent&, int)
    {
        // Expected from inside the callback, just before the call that logs it, because the
        // refusal happens in the middle of A's deactivation.
        TestLog::ExpectError(
            "Cannot change GameObject hierarchy while activating or deactivating the parent.");
        // T is a child of the object being deactivated, so moving it now would change a child list
        // that the deactivation is still working through.
        EXPECT_FALSE(move.t.SetParent(&move.b));
    };
    // Runs the callback above; T must still be under A when it returns.
    move.a.GetGameObject().SetActive(false);
    EXPECT_EQ(move.t.GetParent(), &move.a);

    // Game objects being destroyed are refused silently.
    move.b.GetGameObject().MarkBeingDestroyed();
    // No error is expected for this refusal, in contrast to the one during deactivation.
    EXPECT_FALSE(move.t.SetParent(&move.b));
    EXPECT_EQ(move.t.GetParent(), &move.a);
}

// Both parents are scaled uniformly on purpose: under a rotated parent with unequal scales the old
// world matrix could need a shear, which position, rotation and scale cannot express.
TEST(TransformHierarchy, KeepingTheWorldPoseKeepsTheWorldMatrix)
{
    Transform& from = NewTransform("From");
    Transform& to = NewTransform("To");
    Transform& t = NewTransform("T", &from);
    from.SetLocalTRS(Vector3f(3, -1, 2), AxisAngle(Vector3f(0, 1, 0), 0.7f),
                     Vector3f(1.5f, 1.5f, 1.5f));
    to.SetLocalTRS(Vector3f(-4, 2, 0), AxisAngle(Normalize(Vector3f(1, 1, 0)), -1.1f),
                   Vector3f(0.5f, 0.5f, 0.5f));
    t.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 0, 1), 0.3f), Vector3f(1, 1, 1));
    // Taken by value. The getter returns a reference, and the matrix behind it changes when T
    // moves.
    Matrix4x4f before = t.GetLocalToWorldMatrix();

    EXPECT_TRUE(t.SetParent(&to, kWorldPositionStays));
    const Matrix4x4f& after = t.GetLocalToWorldMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(after[i], before[i], 1e-4f) << "element " << i;

    // Keeping the local values moves it in the world.
    Vector3f local = t.GetLocalPosition();
    // T goes back to its first parent, but with local values that were rewritten for To. Its world
    // position was about (7.05, 2, 4.48), which is 11.9 from To and so 23.8 in To's half-scale
    // space, against a local length of 3.7 at the start. The world matrix therefore cannot return
    // to the first one.
    EXPECT_TRUE(t.SetParent(&from, kLocalPositionStays));
    EXPECT_EQ(t.GetLocalPosition(), local);
    EXPECT_GT(std::fabs(t.GetLocalToWorldMatrix()[12] - before[12]), 0.1f);

    DestroyTestHierarchy(from.GetGameObject());
    DestroyTestHierarchy(to.GetGameObject());
}

TEST(TransformHierarchy, KeepingTheWorldPoseUnderAScaledParentScalesTheChild)
{
    // With parent scale 2 the child needs 1 / 2 = 0.5 to keep a world scale of 1, and its local
    // position becomes ((3 - 1) / 2, (4 - 1) / 2, (5 - 1) / 2) = (1, 1.5, 2).
    struct Case
    {
        Vector3f parentScale;
        Vector3f localScale;
    } cases[] = {
        {{2, 2, 2}, {0.5f, 0.5f, 0.5f}},
        {{0, 1, 1}, {0, 0, 0}},  // the singular world matrix inverts to zeros
    };
    for (const Case& c : cases)
    {
        Transform& parent = NewTransform("Parent");
        parent.SetLocalScale(c.parentScale);
        parent.SetLocalPosition(Vector3f(1, 1, 1));
        Transform& t = NewTransform("T");
        t.SetLocalPosition(Vector3f(3, 4, 5));
        EXPECT_TRUE(t.SetParent(&parent, kWorldPositionStays));
        ExpectNear(t.GetLocalScale(), c.localScale);
        // A parent with zero scale on x puts every child at its own x, here 1, so the old world
        // position with x = 3 cannot be kept and only the local scale is checked.
        if (c.parentScale.x != 0)
        {
            ExpectNear(t.GetPosition(), Vector3f(3, 4, 5));
            ExpectNear(t.GetWorldScaleLossy(), Vector3f(1, 1, 1));
        }
        DestroyTestHierarchy(parent.GetGameObject());
    }
}

// Sibling moves are reported with mask 128, to the moved transform and its descendants. The second
// argument of SetSiblingIndex decides whether messages are sent.
TEST(TransformHierarchy, SiblingOrder)
{
    Transform& parent = NewTransform("Parent");
    Transform& first = NewTransform("First", &parent);
    Transform& second = NewTransform("Second", &parent);
    Transform& third = NewTransform("Third", &parent);
    Transform& grandchild = NewTransform("Grandchild", &first);
    AddTestComponent<TestComponent>(first.GetGameObject());
    AddTestComponent<TestComponent>(grandchild.GetGameObject());
    TakeSceneLog();

    // Index 5 with three children is clamped to the last place and not refused.
    first.SetSiblingIndex(5, true);  // beyond the end: last
    EXPECT_EQ(Children(parent), (std::vector<Transform*>{&second, &third, &first}));
    // The grandchild gets 129, the sibling bit 128 with 1 added, just as 32 becomes 33 below a
    // reparented transform. The parent message is sent although the parent is still the same.
    EXPECT_EQ(TakeSceneLog(),
              (Log{"First OnTransformChanged 128", "First OnTransformParentChanged",
                   "Grandchild OnTransformChanged 129", "Grandchild OnTransformParentChanged"}));
    first.SetSiblingIndex(2, true);  // already there
    // This call really moves First back to the front but is told to keep quiet, so the empty log
    // below holds both for it and for the no-op before it.
    first.SetSiblingIndex(0, false);
    EXPECT_TRUE(TakeSceneLog().empty());
    EXPECT_EQ(Children(parent), (std::vector<Transform*>{&first, &second, &third}));
    parent.SetSiblingIndex(0, true);  // a root has no siblings
    EXPECT_TRUE(TakeSceneLog().empty());
    DestroyTestHierarchy(parent.GetGameObject());
}

TEST(TransformHierarchy, RootDepthAndAncestry)
{
    Transform& root = NewTransform("Root");
    Transform& panel = NewTransform("Panel", &root);
    Transform& button = NewTransform("Button", &panel);
    EXPECT_EQ(&button.GetRoot(), &root);
    EXPECT_EQ(&root.GetRoot(), &root);
    // Depth counts the links up to the root, so a root has depth 0 and Button, two links down, has
    // 2.
    EXPECT_EQ(button.GetDepth(), 2);
    EXPECT_TRUE(button.IsChildOf(root));
    // A transform counts as a child of itself, so callers that want strict descent must compare
    // the two first.
    EXPECT_TRUE(button.IsChildOf(button));
    EXPECT_FALSE(root.IsChildOf(button));

    EXPECT_EQ(CalculateTransformPath(&button, nullptr), "Root/Panel/Button");
    // The transform given as the second argument is left out of the path; with null the path
    // starts at the root's own name. A transform relative to itself therefore gives an empty path.
    EXPECT_EQ(CalculateTransformPath(&button, &root), "Panel/Button");
    EXPECT_EQ(CalculateTransformPath(&root, nullptr), "Root");
    EXPECT_EQ(CalculateTransformPath(&root, &root), "");
    EXPECT_EQ(CalculateTransformPath(nullptr, nullptr), "");
    DestroyTestHierarchy(root.GetGameObject());
}

TEST(TransformHierarchy, RemovalFromTheParent)
{
    Move move;
    // Takes T out of A's child list and notifies as a reparenting does, except that there is no
    // new parent to tell, so the sequence ends with A.
    move.t.RemoveFromParent(true);
    EXPECT_EQ(TakeSceneLog(), (Log{"T OnBeforeTransformParentChanged",
                                   "C OnBeforeTransformParentChanged", "T OnTransformChanged 32",
                                   "T OnTransformParentChanged", "C OnTransformChanged 33",
                                   "C OnTransformParentChanged", "A OnTransformChildrenChanged"}));
    EXPECT_EQ(move.a.GetChildrenCount(), 0);
    EXPECT_EQ(move.t.GetParent(), &move.a);  // about to be destroyed: the reference stays
    // Clears the half of the link that the removal left behind. T is now a root of its own, out of
    // reach of Move's destructor, and is destroyed here together with C.
    move.t.SetParentInternal(nullptr);
    DestroyTestHierarchy(move.t.GetGameObject());

    Transform& quiet = NewTransform("Quiet", &move.b);
    // Quiet was just created under a listening parent, so any messages from that are dropped
    // before the silent removal.
    TakeSceneLog();
    quiet.RemoveFromParent(false);
    EXPECT_TRUE(TakeSceneLog().empty());
    EXPECT_EQ(move.b.GetChildrenCount(), 0);
    // As with T above, the reference to the parent is still set after the removal and is cleared
    // before the object is destroyed.
    quiet.SetParentInternal(nullptr);
    DestroyTestHierarchy(quiet.GetGameObject());
}

// Root
//   A (first: no child B)
//   A
//     B
//   Sibling
//   Hidden (inactive)
//     Inner
struct PathTree
{
    // Parents are created before their children, and the declaration order of the references
    // follows this. The two children named A let a test see whether a lookup stops at the first
    // match.
    PathTree()
        : root(NewTransform("Root")), a1(NewTransform("A", &root)), a2(NewTransform("A", &root)),
          b(NewTransform("B", &a2)), sibling(NewTransform("Sibling", &root)),
          hidden(NewTransform("Hidden", &root)), inner(NewTransform("Inner", &hidden))
    {
        // Done once the tree is complete; Inner is then inactive as well, without being switched
        // off itself.
        hidden.GetGameObject().SetActive(false);
    }
    ~PathTree() { DestroyTestHierarchy(root.GetGameObject()); }
    Transform& root;
    Transform& a1;
    Transform& a2;
    Transform& b;
    Transform& sibling;
    Transform& hidden;
    Transform& inner;
};

TEST(TransformHierarchy, FindRelativeTransformByPath)
{
    PathTree tree;
    // An empty path gives the starting transform, and a step above the root gives null. A name
    // must match in full, so Sib does not find Sibling. A leading slash starts over at the root,
    // whose own name is then the first component: from B, /Root/Sibling leaves B's branch. With
    // activeOnly set, Hidden/Inner is not found because Hidden is inactive.
    struct Case
    {
        Transform* from;
        const char* path;
        bool activeOnly;
        Transform* expected;
    } cases[] = {
        {&tree.root, "", false, &tree.root},
        {&tree.root, "A", false, &tree.a1},
        {&tree.root, "A/B", false, &tree.b},  // the first A has no B: the second is tried
        {&tree.root, "A/C", false, nullptr},
        {&tree.root, "Missing", false, nullptr},
        {&tree.root, "..", false, nullptr},
        {&tree.root, "../A", false, nullptr},
        {&tree.a1, "..", false, &tree.root},
        {&tree.a1, "../Sibling", false, &tree.sibling},
        {&tree.b, "../../Sibling", false, &tree.sibling},
        {&tree.root, "Hidden/Inner", false, &tree.inner},
        {&tree.root, "Hidden/Inner", true, nullptr},
        {&tree.root, "Sibling", true, &tree.sibling},
        {&tree.root, "Sib", false, nullptr},
        {&tree.b, "/Root/Sibling", false, &tree.sibling},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from->FindRelativeTransform(c.path, c.activeOnly), c.expected)
            << c.path << " from " << c.from->GetName();
}

TEST(TransformHierarchy, FindActiveTransformByPath)
{
    PathTree tree;
    // A second root beside the PathTree, so that paths starting at a root have more than one to
    // choose from.
    Transform& camera = NewTransform("Camera");
    Transform& lens = NewTransform("Lens", &camera);
    // Cam is shorter and CameraX longer than the real name, so a comparison of prefixes in either
    // direction would fail here. Without a leading slash the first component may match at any
    // level, which is how Lens is found below Camera.
    struct Case
    {
        const char* path;
        Transform* expected;
    } cases[] = {
        {"Camera", &camera},
        {"/Camera", &camera},
        {"Cam", nullptr},
        {"CameraX/Lens", nullptr},
        {"Camera/Lens", &lens},
        {"Lens", &lens},     // relative: any active game object
        {"/Lens", nullptr},  // absolute: roots only
        {"Root/A/B", &tree.b},
        {"Root/Hidden/Inner", nullptr},  // inactive below the first component
        {"Inner", nullptr},              // not active
        {"/", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindActiveTransformByPath(c.path), c.expected) << c.path;

    // Tagged game objects are searched first.
    Transform& tagged = NewTransform("Camera");
    // This Camera was created after the untagged one, so finding it shows that the tag decides and
    // not the order of creation.
    tagged.GetGameObject().SetTag(5);
    EXPECT_EQ(FindActiveTransformByPath("Camera"), &tagged);
    DestroyTestHierarchy(tagged.GetGameObject());
    DestroyTestHierarchy(camera.GetGameObject());
}

TEST(TransformHierarchy, PathLookupGivesUpBeyondTwoThousandLevels)
{
    // A chain deep enough for both paths: 2001 levels below the root.
    Transform& root = NewTransform("a");
    Transform* deepest = &root;
    // The chain reaches depth 2001, one level more than the longer path needs, so a null result
    // comes from the lookup's limit and not from a missing transform.
    for (int i = 0; i < 2001; ++i)
        deepest = &NewTransform("a", deepest);
    std::string path = "a";
    // Starts at 1 because the string already holds one component: 1 + 1999 gives 2000 components,
    // which lead from the root to depth 2000.
    for (int i = 1; i < 2000; ++i)
        path += "/a";
    EXPECT_EQ(root.FindRelativeTransform(path.c_str(), false)->GetDepth(), 2000);
    path += "/a";
    // 2001 components, and a transform exists at that depth, yet the lookup returns null.
    EXPECT_EQ(root.FindRelativeTransform(path.c_str(), false), nullptr);
    DestroyTestHierarchy(root.GetGameObject());
}

TEST(TransformHierarchy, ConsistencyCheckRepairsLinksAndValues)
{
    Transform& parent = NewTransform("Parent");
    Transform& child = NewTransform("Child", &parent);
    Transform& stranger = NewTransform("Stranger");
    Transform& orphan = NewTransform("Orphan");
    // Edited directly, past the checks of SetParent. The list becomes Child, Child, null,
    // Stranger, Child, while Orphan names the parent without being in it.
    Transform::TransformList& links = parent.GetChildrenInternal();
    links.push_back(&child);            // twice
    links.push_back(nullptr);           // a child that failed to load
    links.push_back(&stranger);         // its parent is another
    links.push_back(&child);            // a third time
    orphan.SetParentInternal(&parent);  // the parent does not list it

    TestLog::ExpectError("CheckConsistency: Transform child can't be loaded");
    TestLog::ExpectError("CheckConsistency: Transform child has another parent");
    // Child has two surplus links, but the repair reports them with a single error.
    TestLog::ExpectError("CheckConsistency: Transform child is linked multiple times to parent; "
                         "removed extraneous links from parent");
    // Repairs the link from the child's side by adding Orphan to the parent's list, with no error
    // expected. The parent's own check then strips the list down to the first link to Child and
    // the one to Orphan.
    orphan.CheckConsistency();
    parent.CheckConsistency();
    EXPECT_EQ(Children(parent), (std::vector<Transform*>{&child, &orphan}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    child.SetLocalTRS(Vector3f(nan, 1, 2), Quaternionf::Identity(), Vector3f(1, inf, 1));
    // The bad component is replaced by 0 before the quaternion is normalised: (0, 0, 2, NaN)
    // becomes (0, 0, 2, 0) and then (0, 0, 1, 0). Normalising first would spread the NaN to every
    // component.
    child.SetLocalRotation(Quaternionf(0, 0, 2, nan));
    child.CheckConsistency();
    EXPECT_EQ(child.GetLocalPosition(), Vector3f(0, 1, 2));
    EXPECT_EQ(child.GetLocalScale(), Vector3f(1, 0, 1));
    EXPECT_EQ(child.GetLocalRotation(), Quaternionf(0, 0, 1, 0));
    // The scale type has to be worked out again after the repair: (1, 0, 1) has unequal
    // components.
    EXPECT_EQ(child.GetLocalScaleType(), kNonUniformScaleTransform);

    DestroyTestHierarchy(parent.GetGameObject());
    // Stranger was only listed by the parent and never had it as its own parent, so it is a
    // separate root. Orphan went with the parent, which now lists it.
    DestroyTestHierarchy(stranger.GetGameObject());
}
// Parent links read from a damaged file may loop: the check of a transform on
// the loop cuts its parent link; one below the loop keeps its own.
TEST(TransformHierarchy, ConsistencyCheckCutsAParentChainThatComesBack)
{
    Transform& self = NewTransform("Self");
    // Writes the child's side of the link only, so the loops below exist in the parent links while
    // the child lists are still empty.
    self.SetParentInternal(&self);
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B");
    Transform& below = NewTransform("Below");
    a.SetParentInternal(&b);
    b.SetParentInternal(&a);
    below.SetParentInternal(&a);

    TestLog::ExpectError("CheckConsistency: Transform is its own ancestor; removed its parent");
    self.CheckConsistency();
    EXPECT_EQ(self.GetParent(), nullptr);
    EXPECT_TRUE(Children(self).empty());

    // The walk up from Below goes A, B, A and so on without meeting Below again, so it has to end
    // without cutting anything. The check also adds Below to A's child list.
    below.CheckConsistency();
    EXPECT_EQ(below.GetParent(), &a);
    TestLog::ExpectError("CheckConsistency: Transform is its own ancestor; removed its parent");
    // From A the walk reaches B and then A itself, so A's link is cut. That opens the loop: B's
    // check finds the chain B, A, null, keeps its parent and adds B to A's list. Hence one error
    // for two checks, and Below before B in the list.
    a.CheckConsistency();
    b.CheckConsistency();
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(b.GetParent(), &a);
    EXPECT_EQ(&a.GetRoot(), &a);
    EXPECT_EQ(Children(a), (std::vector<Transform*>{&below, &b}));

    DestroyTestHierarchy(self.GetGameObject());
    DestroyTestHierarchy(a.GetGameObject());
}
}  // namespace
