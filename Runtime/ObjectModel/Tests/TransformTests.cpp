/*
 * Tests the values of a single transform and how they spread down its tree: setters and their
 * change masks, deferred changes, scale types, world and local conversions, and the matrix cache.
 * Messages are checked through the scene log, which test components fill and TakeSceneLog returns
 * and empties. In the masks, position is 1, rotation 2 and scale 8, and a child gets 1 added,
 * since a parent that turns or scales also moves it. Deferred setters only collect mask bits until
 * SendPendingChanges is called, and cached matrices stay as they were until then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using Log = std::vector<std::string>;

// Returned by value, so the result does not refer to the local matrix.
Matrix4x4f Identity()
{
    Matrix4x4f m;
    return m.SetIdentity();
}

// A root T and its child C, each with a TestComponent listening.
struct Pair
{
    // C is created from t, so t must stay declared before c.
    Pair() : t(NewTransform("T")), c(NewTransform("C", &t))
    {
        AddTestComponent<TestComponent>(t.GetGameObject());
        AddTestComponent<TestComponent>(c.GetGameObject());
        // Gives T a position other than the default, so that the cases which set an equal position
        // compare against a real value. The messages this causes are dropped on the next line.
        t.SetLocalPosition(Vector3f(1, 2, 3));
        TakeSceneLog();
    }
    ~Pair() { DestroyTestHierarchy(t.GetGameObject()); }
    Transform& t;
    Transform& c;
};

TEST(Transform, SettersNotifyWithTheirChangeMaskUnlessNothingChanged)
{
    const Quaternionf turn = AxisAngle(Vector3f(0, 1, 0), 0.5f);
    // The expected masks can be read as sums. A new local scale reports 11 = 8 + 2 + 1 when set at
    // once, but only 8 when deferred, and loading reports 75, which is 64 + 11. C gets 3 where T
    // gets 2, while 1 and 11 already contain the position bit and arrive unchanged. An empty list
    // means that no message may be sent.
    struct Case
    {
        const char* name;
        std::function<void(Transform&)> act;
        Log expected;
    } cases[] = {
        {"equal local position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 2, 3)); }, {}},
        {"local position",
         [](Transform& t) { t.SetLocalPosition(Vector3f(4, 5, 6)); },
         {"T OnTransformChanged 1", "C OnTransformChanged 1"}},
        {"equal local rotation",
         [](Transform& t) { t.SetLocalRotation(Quaternionf::Identity()); },
         {}},
        {"local rotation",
         [&](Transform& t) { t.SetLocalRotation(turn); },
         {"T OnTransformChanged 2", "C OnTransformChanged 3"}},
        {"local Euler angles",
         [](Transform& t) { t.SetLocalEulerAngles(Vector3f(0, 90, 0)); },
         {"T OnTransformChanged 2", "C OnTransformChanged 3"}},
        {"equal local scale", [](Transform& t) { t.SetLocalScale(Vector3f(1, 1, 1)); }, {}},
        {"local scale",
         [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); },
         {"T OnTransformChanged 11", "C OnTransformChanged 11"}},
        {"TRS all equal",
         [](Transform& t)
         { t.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf::Identity(), Vector3f(1, 1, 1)); },
         {}},
        {"TRS keeping the scale",
         [&](Transform& t) { t.SetLocalTRS(Vector3f(0, 0, 0), turn, Vector3f(1, 1, 1)); },
         {"T OnTransformChanged 3", "C OnTransformChanged 3"}},
        {"TRS with a new scale",
         [](Transform& t)
         { t.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf::Identity(), Vector3f(1, 2, 1)); },
         {"T OnTransformChanged 11", "C OnTransformChanged 11"}},
        {"position and rotation, even when equal",
         [](Transform& t) { t.SetPositionAndRotation(Vector3f(1, 2, 3), Quaternionf::Identity()); },
         {"T OnTransformChanged 3", "C OnTransformChanged 3"}},
        {"world position",
         [](Transform& t) { t.SetPosition(Vector3f(0, 0, 1)); },
         {"T OnTransformChanged 1", "C OnTransformChanged 1"}},
        {"rotation about a tiny axis",
         [](Transform& t) { t.RotateAround(Vector3f(0.001f, 0, 0), 1.0f); },
         {}},
        {"rotation about an axis",
         [](Transform& t) { t.RotateAround(Vector3f(0, 0, 1), 1.0f); },
         {"T OnTransformChanged 2", "C OnTransformChanged 3"}},
        {"silent setters",
         [&](Transform& t)
         {
             // These setters change the values without telling listeners, so the log must stay
             // empty even though position and rotation are new.
             t.SetPositionWithoutNotification(Vector3f(7, 7, 7));
             t.SetRotationWithoutNotification(turn);
             t.SetPositionAndRotationWithoutNotification(Vector3f(8, 8, 8), turn);
         },
         {}},
        {"deferred setters, then one notification",
         [&](Transform& t)
         {
             t.SetLocalPositionDeferred(Vector3f(9, 9, 9));
             t.SetLocalScaleDeferred(Vector3f(3, 3, 3));
             // T still has the identity rotation, so this adds no bit. The pending mask is 1 for
             // the position plus 8 for the scale, which makes 9.
             t.SetLocalRotationDeferred(Quaternionf::Identity());  // unchanged
             EXPECT_EQ(t.GetPendingChangeMask(), 9);
             t.SendPendingChanges();
         },
         {"T OnTransformChanged 9", "C OnTransformChanged 9"}},
        {"deferred changes below 1e-5 count as none",
         [](Transform& t)
         {
             // The x coordinate differs from 1 by 1e-6, under the bound, so nothing is pending and
             // the send stays silent.
             t.SetLocalPositionDeferred(Vector3f(1.000001f, 2, 3));
             t.SendPendingChanges();
         },
         {}},
        {"reset",
         [](Transform& t) { t.Reset(); },
         {"T OnTransformChanged 11", "C OnTransformChanged 11"}},
        {"awake after loading",
         [](Transform& t) { t.OnAfterLoad(kDefaultAwakeFromLoad); },
         {"T OnTransformChanged 75", "C OnTransformChanged 75"}},
        {"awake after adding or cloning",
         [](Transform& t) { t.OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad); },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case: the expected lists assume T at (1, 2, 3) with identity
        // rotation and unit scale, and an earlier case would have changed that.
        Pair pair;
        c.act(pair.t);
        EXPECT_EQ(TakeSceneLog(), c.expected);
    }
}

TEST(Transform, PendingChangesAreSentFromEachChangedTransformDownOnlyOnce)
{
    // R has children A (with A1), B (with G) and C; A and G have pending changes.
    Transform& r = NewTransform("R");
    Transform& a = NewTransform("A", &r);
    Transform& a1 = NewTransform("A1", &a);
    Transform& b = NewTransform("B", &r);
    Transform& g = NewTransform("G", &b);
    Transform& c = NewTransform("C", &r);
    for (Transform* t : {&r, &a, &a1, &b, &g, &c})
        AddTestComponent<TestComponent>(t->GetGameObject());
    // Adding the components may log as well, so the log is emptied before the first deferred
    // change.
    TakeSceneLog();

    a.SetLocalPositionDeferred(Vector3f(1, 0, 0));
    g.SetLocalRotationDeferred(AxisAngle(Vector3f(0, 1, 0), 0.5f));
    // Sent from R, which has no change of its own. The search goes down past R and B without a
    // message and starts one at A and one at G. A1 hears of A's change, and C hears nothing.
    r.SendPendingChanges();
    EXPECT_EQ(TakeSceneLog(),
              (Log{"A OnTransformChanged 1", "A1 OnTransformChanged 1", "G OnTransformChanged 2"}));
    for (Transform* t : {&r, &a, &a1, &b, &g, &c})
        EXPECT_EQ(t->GetPendingChangeMask(), 0);
    // The first send cleared the masks, so a second one finds nothing to do.
    r.SendPendingChanges();
    EXPECT_EQ(TakeSceneLog(), Log{});

    // A pending change at the root is sent from there, once for every level.
    r.SetLocalScaleDeferred(Vector3f(2, 2, 2));
    // G now has a change of its own below R's. Its position bit is merged with what comes from
    // above, 1 | 8 | 1 = 9, so G gets one message and not two.
    g.SetLocalPositionDeferred(Vector3f(0, 1, 0));
    r.SendPendingChanges();
    EXPECT_EQ(TakeSceneLog(),
              (Log{"R OnTransformChanged 8", "A OnTransformChanged 9", "A1 OnTransformChanged 9",
                   "B OnTransformChanged 9", "G OnTransformChanged 9", "C OnTransformChanged 9"}));
    // The send that began at R has to clear G's own pending bit too, or the next send would report
    // it again.
    EXPECT_EQ(g.GetPendingChangeMask(), 0);
    DestroyTestHierarchy(r.GetGameObject());
}

TEST(Transform, AChildHearsOfChangesAboveATransformWithoutListeners)
{
    Transform& t = NewTransform("T");
    Transform& c = NewTransform("C", &t);
    // This component does not listen to transform changes, so T has a component but no listener.
    AddTestComponent<TestQuietComponent>(t.GetGameObject(), kTestQuietComponentClassID);
    AddTestComponent<TestComponent>(c.GetGameObject());
    EXPECT_FALSE(t.HasChangeListeners());
    EXPECT_TRUE(c.HasChangeListeners());
    TakeSceneLog();
    // The absence of listeners on T may only skip T's own message; the walk must still go on to C.
    t.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(TakeSceneLog(), (Log{"C OnTransformChanged 1"}));
    DestroyTestHierarchy(t.GetGameObject());
}

TEST(Transform, ScaleTypes)
{
    // Components count as equal, and as 1, within 1e-4. Three equal negative components are still
    // classed as non-uniform. The odd-negative flag follows the number of negative components:
    // (-2, -2, -2) has three and (1, 1, -1) one, so both carry it, while (-1, -2, 3) has two and
    // does not. A zero beside other values is plain non-uniform.
    struct Case
    {
        Vector3f scale;
        int type;
    } cases[] = {
        {{1, 1, 1}, kNoScaleTransform},
        {{1.00005f, 1, 0.99995f}, kNoScaleTransform},
        // Either side of the 1e-4 bound, between the components and from 1.
        {{1.00009f, 1, 1}, kNoScaleTransform},
        {{1.0002f, 1, 1}, kNonUniformScaleTransform},
        {{1.0002f, 1.0002f, 1.0002f}, kUniformScaleTransform},
        {{2, 2.00009f, 2}, kUniformScaleTransform},
        {{2, 2, 2}, kUniformScaleTransform},
        {{-2, -2, -2}, kOddNegativeScaleTransform | kNonUniformScaleTransform},
        {{1, 2, 1}, kNonUniformScaleTransform},
        {{1, 1, -1}, kOddNegativeScaleTransform | kNonUniformScaleTransform},
        {{-1, -2, 3}, kNonUniformScaleTransform},
        {{0, 2, 2}, kNonUniformScaleTransform},
    };
    // One transform serves all cases; each new scale has to replace the type flags of the one
    // before and not add to them.
    Transform& t = NewTransform("T");
    for (const Case& c : cases)
    {
        t.SetLocalScale(c.scale);
        EXPECT_EQ(t.GetLocalScaleType(), c.type)
            << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
    DestroyTestHierarchy(t.GetGameObject());
}

TEST(Transform, CombinedTypesKeepTheParityOfNegativeLevels)
{
    Transform& parent = NewTransform("Parent");
    Transform& child = NewTransform("Child", &parent);
    parent.SetLocalScale(Vector3f(-2, -2, -2));
    child.SetLocalScale(Vector3f(1, 1, -1));
    EXPECT_EQ(parent.GetTransformType(), kOddNegativeScaleTransform | kNonUniformScaleTransform);
    EXPECT_EQ(child.GetLocalScaleType(), kOddNegativeScaleTransform | kNonUniformScaleTransform);
    // Parent and child each mirror an odd number of axes, three and one. Two mirrorings cancel
    // out, so the combined type loses the odd-negative flag and keeps the non-uniform one.
    EXPECT_EQ(child.GetTransformType(), kNonUniformScaleTransform);

    Vector3f position;
    Quaternionf rotation;
    // The call that also fills position and rotation must come to the same combined type as
    // GetTransformType.
    EXPECT_EQ(child.GetPositionAndRotationWithType(position, rotation), kNonUniformScaleTransform);

    parent.SetLocalScale(Vector3f(3, 3, 3));
    child.SetLocalScale(Vector3f(1, 1, 1));
    // A uniform level above an unscaled one leaves the combination uniform.
    EXPECT_EQ(child.GetTransformType(), kUniformScaleTransform);
    child.SetLocalScale(Vector3f(1, 2, 1));
    EXPECT_EQ(child.GetTransformType(),
              kNonUniformScaleTransform);  // bit 1 is dropped beside bit 2
    DestroyTestHierarchy(parent.GetGameObject());
}

TEST(Transform, WorldValuesFollowTheParentChain)
{
    Transform& parent = NewTransform("Parent");
    Transform& child = NewTransform("Child", &parent);
    const float kHalfPi = 1.5707964f;
    // A quarter turn and a doubling keep the numbers easy to follow: the child's offset (1, 0, 0)
    // becomes (2, 0, 0), then (0, 0, -2), and added to (1, 2, 3) gives (1, 2, 1).
    parent.SetLocalTRS(Vector3f(1, 2, 3), AxisAngle(Vector3f(0, 1, 0), kHalfPi), Vector3f(2, 2, 2));
    child.SetLocalTRS(Vector3f(1, 0, 0), AxisAngle(Vector3f(0, 0, 1), kHalfPi), Vector3f(1, 1, 1));

    // The child's offset, scaled by 2 and turned a quarter about y, lands at -2 on z.
    ExpectNear(child.GetPosition(), Vector3f(1, 2, 1));
    ExpectNear(child.GetLocalToWorldMatrix().GetPosition(), Vector3f(1, 2, 1));
    ExpectNear(child.TransformPoint(Vector3f(0, 0, 0)), Vector3f(1, 2, 1));
    ExpectNear(child.TransformPoint(Vector3f(1, 0, 0)),
               child.GetLocalToWorldMatrix().MultiplyPoint3(Vector3f(1, 0, 0)));
    ExpectNear(child.InverseTransformPoint(child.TransformPoint(Vector3f(3, -1, 2))),
               Vector3f(3, -1, 2));
    // Directions turn but do not scale.
    ExpectNear(child.TransformDirection(Vector3f(1, 0, 0)), Vector3f(0, 1, 0));
    // The reverse way: the parent's turn about y leaves (0, 1, 0) as it is, and undoing the
    // child's quarter turn about z gives (1, 0, 0). The parent's scale of 2 plays no part.
    ExpectNear(child.InverseTransformDirection(Vector3f(0, 1, 0)), Vector3f(1, 0, 0));
    ExpectNear(child.GetWorldScaleLossy(), Vector3f(2, 2, 2));

    Vector3f position;
    Quaternionf rotation;
    child.GetPositionAndRotation(position, rotation);
    Quaternionf expected = parent.GetLocalRotation() * child.GetLocalRotation();
    // The absolute value is needed because a quaternion and its negative describe the same
    // rotation, and their dot product is -1.
    EXPECT_NEAR(std::fabs(Dot(rotation, expected)), 1.0f, 1e-6f);
    // Compared exactly, sign included: both getters must agree on the very same quaternion and not
    // just on the rotation.
    EXPECT_EQ(child.GetRotation(), rotation);

    // World-to-local maps are the inverses of local-to-world.
    Matrix4x4f product;
    // Read from right to left, this takes a local point to the world and back, so the product has
    // to be the identity.
    MultiplyAffineMatrices(child.GetWorldToLocalMatrix(), child.GetLocalToWorldMatrix(), product);
    ExpectNear(product, Identity(), 1e-5f);
    MultiplyAffineMatrices(child.GetWorldToLocalMatrixNoScale(),
                           child.GetLocalToWorldMatrixNoScale(), product);
    ExpectNear(product, Identity(), 1e-5f);
    // Only the scale is left of the world scale matrix.
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    ExpectNear(child.GetWorldScaleMatrix(), scale, 1e-5f);
    Transform& unscaled = NewTransform("Unscaled");
    // The tolerance is zero: without any scale in the chain the result must be exactly the
    // identity, with no rounding left over.
    ExpectNear(unscaled.GetWorldScaleMatrix(), Identity(), 0.0f);
    DestroyTestHierarchy(unscaled.GetGameObject());

    // Setting world values converts them into the parent's space.
    child.SetPosition(Vector3f(5, 5, 5));
    ExpectNear(child.GetPosition(), Vector3f(5, 5, 5), 1e-5f);
    // Sets the world rotation, so the local one has to cancel the parent's quarter turn.
    child.SetRotationSafe(Quaternionf::Identity());
    EXPECT_NEAR(std::fabs(Dot(child.GetRotation(), Quaternionf::Identity())), 1.0f, 1e-6f);
    // Moves the child so that its local point (1, 0, 0) lands on the world origin. With the
    // identity rotation set above and a world scale of 2, that point lies 2 along x from the
    // child, which puts the child at (-2, 0, 0).
    child.SetPositionForAlignedPoint(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    ExpectNear(child.TransformPoint(Vector3f(1, 0, 0)), Vector3f(0, 0, 0), 1e-5f);

    DestroyTestHierarchy(parent.GetGameObject());
}

TEST(Transform, InverseOperationsTreatAZeroScaleAsZero)
{
    Transform& t = NewTransform("T");
    t.SetLocalScale(Vector3f(0, 2, 2));
    // A plain division would give infinity on x. The axis with zero scale yields 0 and the others
    // divide as usual: 4 / 2 = 2 and 6 / 2 = 3.
    EXPECT_EQ(t.InverseTransformPoint(Vector3f(5, 4, 6)), Vector3f(0, 2, 3));
    Matrix4x4f w = t.GetWorldToLocalMatrix();
    // The inverse matrix must follow the same rule as the point function, or the two ways into
    // local space would disagree.
    EXPECT_EQ(w.MultiplyPoint3(Vector3f(5, 4, 6)), Vector3f(0, 2, 3));
    DestroyTestHierarchy(t.GetGameObject());
}

TEST(Transform, EulerAnglesAndDegenerateRotations)
{
    Transform& t = NewTransform("T");
    t.SetLocalEulerAngles(Vector3f(30, 45, 60));
    // The angles are in degrees and pass through a quaternion on the way, so a wider tolerance
    // than for plain vectors is allowed.
    ExpectNear(t.GetLocalEulerAngles(), Vector3f(30, 45, 60), 1e-3f);
    // The safe setter cannot normalise a quaternion this close to zero and falls back to the
    // identity.
    t.SetLocalRotationSafe(Quaternionf(0, 0, 0, 0.000001f));
    EXPECT_EQ(t.GetLocalRotation(), Quaternionf::Identity());
    t.SetLocalRotation(Quaternionf(0, 0, 0, 0));  // stored as given
    // Even an all-zero rotation has to convert to finite angles.
    ExpectNear(t.GetLocalEulerAngles(), Vector3f(0, 0, 0));

    // q and -q are one rotation: no deferred change.
    Quaternionf q = AxisAngle(Vector3f(1, 0, 0), 0.3f);
    // Gives the deferred setter a known value to compare with; a plain comparison of components
    // would see all four change sign and report a rotation.
    t.SetLocalRotation(q);
    t.SetLocalRotationDeferred(Quaternionf(-q.x, -q.y, -q.z, -q.w));
    EXPECT_EQ(t.GetPendingChangeMask(), 0);
    DestroyTestHierarchy(t.GetGameObject());
}

TEST(Transform, MatrixCacheOverAFortyLevelChain)
{
    std::vector<Transform*> chain;
    Matrix4x4f product = Identity();
    for (int i = 0; i < 40; ++i)
    {
        chain.push_back(&NewTransform("Level", chain.empty() ? nullptr : chain.back()));
        Transform& t = *chain.back();
        // Levels 3, 10, 17, 24, 31 and 38 get a slightly non-uniform scale, so the chain mixes
        // level types and the matrices have to carry scale and rotation together.
        t.SetLocalTRS(Vector3f(1, 0.5f, 0), AxisAngle(Normalize(Vector3f(1, 2, 3)), 0.05f),
                      i % 7 == 3 ? Vector3f(1.02f, 1, 0.98f) : Vector3f(1, 1, 1));
        Matrix4x4f local;
        t.GetLocalMatrix(local);
        // Multiplied from the root down, this builds the leaf's world matrix independently of the
        // cache and serves as the reference below.
        product *= local;
    }
    // Neither setting values nor reading the local matrix may fill the world matrix cache.
    for (Transform* t : chain)
        EXPECT_FALSE(t->HasValidCachedMatrix());

    Transform& leaf = *chain.back();
    // The request starts at level 39. Levels 9 to 39 are the 31 filled on the way, and level 8 is
    // the anchor, so 32 matrices become valid. Levels 0 to 7 are used in the computation but keep
    // no cached result.
    ExpectNear(leaf.GetLocalToWorldMatrix(), product, 1e-3f);
    // One request fills the lower 31 levels and the level that anchors them.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(chain[i]->HasValidCachedMatrix(), i >= 8) << "level " << i;
    // A few non-uniform levels are enough to make the combined type of the leaf non-uniform.
    EXPECT_EQ(leaf.GetTransformType(), kNonUniformScaleTransform);

    // A change at the root reaches the leaf's matrix.
    chain[0]->SetLocalPosition(Vector3f(100, 0, 0));
    for (Transform* t : chain)
        EXPECT_FALSE(t->HasValidCachedMatrix());
    Matrix4x4f moved;
    // The root moves from (1, 0.5, 0) to (100, 0, 0), a shift of (99, -0.5, 0) in the world.
    // Applied on the left of the old product, it gives the expected matrix without multiplying the
    // chain again.
    moved.SetTranslate(Vector3f(99, -0.5f, 0));
    moved *= product;
    ExpectNear(leaf.GetLocalToWorldMatrix(), moved, 1e-3f);

    // Deferred writes leave the caches until the changes are sent.
    Matrix4x4f before = leaf.GetLocalToWorldMatrix();
    chain[0]->SetLocalPositionDeferred(Vector3f(1, 0.5f, 0));
    // The root's stored position has already changed here, but the leaf still answers from its
    // cache.
    EXPECT_EQ(leaf.GetLocalToWorldMatrix().GetPosition(), before.GetPosition());
    chain[0]->SendPendingChanges();
    // The root is back at its first position, so once the change has been sent the original
    // product must come out again.
    ExpectNear(leaf.GetLocalToWorldMatrix(), product, 1e-3f);

    DestroyTestHierarchy(chain[0]->GetGameObject());
}
}  // namespace
