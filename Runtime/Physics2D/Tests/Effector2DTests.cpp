// The effectors' shared part and the two force effectors: stored forms and
// repairs, which contacts an effector records and its collider mask allows,
// the record kept by an effector its collider no longer caches, the random
// generator, and the forces, fall-offs and drag of the area and point
// effectors.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/Angles2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Tests/Effector2DTestSupport.h"
#include "Runtime/Serialize/TypeConverter.h"

namespace
{
using EffectorAccess = Effector2DTestAccess;

// Appends the fields every effector stores first: a null game object reference, an enabled byte of
// 1, the mask flag and the mask. Each flag byte is followed by Align, so the value after it starts
// on an aligned offset; without it every later field in the caller's bytes would shift.
void BuildEffectorPart(ByteBuilder& b, bool useMask, uint32_t mask)
{
    b.Reference(0, 0).U8(1).Align().U8(useMask ? 1 : 0).Align().U32(mask);
}

class Effector2DTest : public Effector2DScene
{
protected:
    // An area effector at the origin whose trigger box (4 x 4) pushes with
    // the magnitude, or does nothing but record.
    AreaEffector2D& NewZone(float magnitude = 0.0f, const Vector3f& position = Vector3f(0, 0, 0))
    {
        // The force is written after the effector is made, so the default argument of 0 replaces
        // the magnitude of 10 that a new area effector has. Tests that only count contacts can
        // then rely on bodies staying where they were put.
        auto& zone = NewEffector<AreaEffector2D>(position, Vector2f(4, 4), true);
        EffectorAccess::ForceMagnitude(zone) = magnitude;
        return zone;
    }
    static BoxCollider2D& ColliderOf(Component& component)
    {
        // The game object must itself hold a BoxCollider2D: the query matches the exact class and
        // its result is dereferenced at once. Any component of the object will do as the argument,
        // so callers without an effector pass the transform.
        return *static_cast<BoxCollider2D*>(
            component.GetGameObject().QueryComponentExactClass(ClassID(BoxCollider2D)));
    }
    static Collider2D& BallCollider(Rigidbody2D& ball)
    {
        return *static_cast<Collider2D*>(
            ball.GetGameObject().QueryComponentExactClass(ClassID(CircleCollider2D)));
    }
    static bool Touching(Collider2D& a, Collider2D& b)
    {
        // Asks the listener for the pair and not the effector for its records. The two can differ:
        // in AStaticZoneRecordsNoStaticCollider the pair touches while the effector's contact
        // count stays 0.
        return GetPhysics2DWorld()->listener.FindPair(&a, &b) != nullptr;
    }
    // The layer matrix keeps layers 0 and 5 apart, until the test ends.
    void IgnoreLayerFive()
    {
        dynamic_array<uint32_t>& matrix =
            Physics2DSettingsTestAccess::Matrix(GetPhysics2DSettings());
        // Saved before the bits are cleared, because the destructor restores from here. Call this
        // once in a test; a second call would save the cleared rows as if they were the original
        // ones.
        m_SavedMatrix = {matrix[0], matrix[5]};
        // The matrix holds each pair of layers twice, so both halves are cleared: bit 5 in row 0
        // and bit 0 in row 5. A full row 0 of 0xFFFFFFFF becomes 0xFFFFFFDF.
        matrix[0] &= ~(1u << 5);
        matrix[5] &= ~1u;
    }
    // The settings are shared by the whole process, so a changed matrix would carry over into the
    // tests that follow. Running in the destructor restores it even when an ASSERT leaves the test
    // body early.
    ~Effector2DTest() override
    {
        if (m_SavedMatrix.empty())
            return;
        dynamic_array<uint32_t>& matrix =
            Physics2DSettingsTestAccess::Matrix(GetPhysics2DSettings());
        matrix[0] = m_SavedMatrix[0];
        matrix[5] = m_SavedMatrix[1];
    }

    // Rows 0 and 5 of the layer matrix, in that order. Empty means that IgnoreLayerFive was not
    // called and there is nothing to restore.
    std::vector<uint32_t> m_SavedMatrix;
};

// Each block puts values outside the allowed ranges straight into the fields. The first lambda
// lists the stored bytes with those raw values, the second the values after a read, so together
// they show that the repair belongs to reading and not to writing.
TEST_F(Effector2DTest, StoredFormsAndRepairs)
{
    {
        // Made without a game object, which is why the stored reference is (0, 0), and why the
        // block has to destroy the object itself at its end.
        AreaEffector2D& area = *NewObjectOfClass<AreaEffector2D>();
        EffectorAccess::UseColliderMask(area) = false;
        EffectorAccess::ColliderMask(area) = 0x20u;
        EffectorAccess::UseGlobalAngle(area) = true;
        EffectorAccess::ForceAngle(area) = 400.0f;
        EffectorAccess::ForceMagnitude(area) = 2e6f;
        EffectorAccess::ForceVariation(area) = -2e6f;
        EffectorAccess::Drag(area) = -1.0f;
        EffectorAccess::AngularDrag(area) = kNaN;
        EffectorAccess::ForceTarget(area) = 3;
        CheckReadInEveryBackend<AreaEffector2D>(
            area,
            [](ByteBuilder& b)
            {
                BuildEffectorPart(b, false, 0x20u);
                b.U8(1).Align().F32(400.0f).F32(2e6f).F32(-2e6f).F32(-1.0f).F32(kNaN);
                b.U8(3).Align();
            },
            [](AreaEffector2D& read)
            {
                EXPECT_FALSE(read.GetUseColliderMask());
                EXPECT_EQ(read.GetColliderMask(), 0x20u);
                EXPECT_TRUE(read.GetUseGlobalAngle());
                // An angle past the end is clamped just below a full turn, not wrapped: 400
                // becomes 359.9999 and not 40.
                EXPECT_EQ(read.GetForceAngle(), 359.9999f);
                EXPECT_EQ(read.GetForceMagnitude(), 1e6f);
                EXPECT_EQ(read.GetForceVariation(), -1e6f);
                EXPECT_EQ(read.GetDrag(), 0.0f);
                // A NaN compares unequal even to itself, so EXPECT_EQ could not check this field.
                EXPECT_TRUE(std::isnan(read.GetAngularDrag()));
                // A target outside the known values falls back to 0. The stored 3 is not clamped
                // to the nearest valid value, which is 1 in the point effector's block below.
                EXPECT_EQ(read.GetForceTarget(), 0);
            });
        ExpectReviewedTypeTree(area, "AreaEffector2D.tree");
        // The object still holds values far from the defaults here, such as the mask 0x20 and the
        // global angle flag, so the checks after this show what Reset itself writes.
        area.Reset();
        EXPECT_TRUE(area.GetUseColliderMask());
        EXPECT_EQ(area.GetColliderMask(), 0xFFFFFFFFu);
        EXPECT_EQ(area.GetForceMagnitude(), 10.0f);
        EXPECT_FALSE(area.GetUseGlobalAngle());
        DestroySingleObject(&area);
    }
    {
        PointEffector2D& point = *NewObjectOfClass<PointEffector2D>();
        EffectorAccess::ForceMagnitude(point) = -3.0f;
        EffectorAccess::ForceVariation(point) = 1.0f;
        EffectorAccess::DistanceScale(point) = 0.0f;
        EffectorAccess::Drag(point) = 2e6f;
        EffectorAccess::AngularDrag(point) = 0.5f;
        EffectorAccess::ForceSource(point) = 2;
        EffectorAccess::ForceTarget(point) = 1;
        EffectorAccess::ForceMode(point) = 7;
        CheckReadInEveryBackend<PointEffector2D>(
            point,
            [](ByteBuilder& b)
            {
                BuildEffectorPart(b, true, 0xFFFFFFFFu);
                // The source, target and mode bytes lie back to back with a single Align after the
                // last one, unlike the flags of the shared part, which are aligned one by one.
                b.F32(-3.0f).F32(1.0f).F32(0.0f).F32(2e6f).F32(0.5f).U8(2).U8(1).U8(7).Align();
            },
            [](PointEffector2D& read)
            {
                EXPECT_EQ(read.GetForceMagnitude(), -3.0f);
                // The smallest distance scale a read lets through is 1e-4, so the stored 0 does
                // not survive as a zero.
                EXPECT_EQ(read.GetDistanceScale(), 1e-4f);
                EXPECT_EQ(read.GetDrag(), 1e6f);
                EXPECT_EQ(read.GetAngularDrag(), 0.5f);
                EXPECT_EQ(read.GetForceSource(), 0);
                EXPECT_EQ(read.GetForceTarget(), 1);
                // The mode is repaired differently from the source: 7 becomes the highest mode, 2,
                // while the source of 2 above went back to 0.
                EXPECT_EQ(read.GetForceMode(), 2);
            });
        ExpectReviewedTypeTree(point, "PointEffector2D.tree");
        point.Reset();
        EXPECT_EQ(point.GetForceMagnitude(), -10.0f);
        EXPECT_EQ(point.GetForceMode(), 0);
        DestroySingleObject(&point);
    }
    {
        PlatformEffector2D& platform = *NewObjectOfClass<PlatformEffector2D>();
        EffectorAccess::UseOneWay(platform) = false;
        EffectorAccess::SurfaceArc(platform) = 400.0f;
        EffectorAccess::UseSideFriction(platform) = true;
        CheckReadInEveryBackend<PlatformEffector2D>(
            platform,
            [](ByteBuilder& b)
            {
                BuildEffectorPart(b, true, 0xFFFFFFFFu);
                b.U8(0).Align().F32(400.0f).U8(1).U8(0).Align();
            },
            [](PlatformEffector2D& read)
            {
                EXPECT_FALSE(read.GetUseOneWay());
                // A full circle is allowed here, so 400 is clamped to exactly 360, unlike the area
                // effector's angle, which has to stay below it.
                EXPECT_EQ(read.GetSurfaceArc(), 360.0f);
                EXPECT_TRUE(read.GetUseSideFriction());
                EXPECT_FALSE(read.GetUseSideBounce());
            });
        ExpectReviewedTypeTree(platform, "PlatformEffector2D.tree");
        platform.Reset();
        EXPECT_TRUE(platform.GetUseOneWay());
        EXPECT_EQ(platform.GetSurfaceArc(), 180.0f);
        DestroySingleObject(&platform);
    }
    {
        SurfaceEffector2D& surface = *NewObjectOfClass<SurfaceEffector2D>();
        EffectorAccess::Speed(surface) = -2e6f;
        EffectorAccess::SpeedVariation(surface) = 0.5f;
        EffectorAccess::ForceScale(surface) = 2.0f;
        EffectorAccess::UseContactForce(surface) = true;
        EffectorAccess::UseBounce(surface) = false;
        CheckReadInEveryBackend<SurfaceEffector2D>(
            surface,
            [](ByteBuilder& b)
            {
                BuildEffectorPart(b, true, 0xFFFFFFFFu);
                // The three floats are speed, variation and force scale; the three bytes are
                // contact force, friction and bounce. Friction was not set above, so its 1 is the
                // value a newly made object has.
                b.F32(-2e6f).F32(0.5f).F32(2.0f).U8(1).U8(1).U8(0).Align();
            },
            [](SurfaceEffector2D& read)
            {
                EXPECT_EQ(read.GetSpeed(), -1e6f);
                EXPECT_EQ(read.GetSpeedVariation(), 0.5f);
                // The force scale ends at 1, so the stored 2 is cut to 1. The speed of -2e6 is cut
                // to -1e6, the same bound as the forces have.
                EXPECT_EQ(read.GetForceScale(), 1.0f);
                EXPECT_TRUE(read.GetUseContactForce());
                EXPECT_TRUE(read.GetUseFriction());
                EXPECT_FALSE(read.GetUseBounce());
            });
        ExpectReviewedTypeTree(surface, "SurfaceEffector2D.tree");
        surface.Reset();
        EXPECT_EQ(surface.GetSpeed(), 1.0f);
        EXPECT_EQ(surface.GetForceScale(), 0.1f);
        EXPECT_FALSE(surface.GetUseContactForce());
        DestroySingleObject(&surface);
    }
}

// Old data is imitated by taking the type tree of the present class and changing field names or
// the version in it. The bytes are then read through that tree, so the reader has to map the
// former names itself.
TEST_F(Effector2DTest, OlderNamesAndVersionOneAreaData)
{
    AreaEffector2D& area = *NewObjectOfClass<AreaEffector2D>();
    area.Reset();
    TypeTree tree;
    GenerateObjectTypeTree(area, tree, kNoTransferOptions);
    const int angle = FindTypeTreeNode(tree, "m_ForceAngle");
    ASSERT_GE(angle, 0);
    tree.SetFieldName(angle, "m_ForceDirection");
    // Version 1 goes first on purpose. It leaves the global angle flag true on the shared object,
    // so the version 2 pass also proves that the stored 0 is really written over it.
    for (const int version : {1, 2})
    {
        TypeTree stored = tree;
        stored.GetNode(0).version = uint16_t(version);
        ByteBuilder b;
        BuildEffectorPart(b, true, 0xFFFFFFFFu);
        b.U8(0).Align().F32(45.0f).F32(10.0f).F32(0.0f).F32(0.0f).F32(0.0f).U8(0).Align();
        // The read returns the number of bytes it consumed. Comparing that with the whole buffer
        // catches a tree and a byte layout that have drifted apart even if the checked fields
        // happen to match.
        EXPECT_EQ(ReadObjectByTypeTree(stored, b.Get(), area), b.Get().size());
        EXPECT_EQ(area.GetForceAngle(), 45.0f) << version;
        // Version 1 kept world angles.
        EXPECT_EQ(area.GetUseGlobalAngle(), version == 1) << version;
    }
    DestroySingleObject(&area);

    PlatformEffector2D& platform = *NewObjectOfClass<PlatformEffector2D>();
    platform.Reset();
    GenerateObjectTypeTree(platform, tree, kNoTransferOptions);
    const char* const renames[][2] = {{"m_UseOneWay", "m_OneWay"},
                                      {"m_UseSideFriction", "m_SideFriction"},
                                      {"m_UseSideBounce", "m_SideBounce"}};
    for (const auto& rename : renames)
    {
        const int field = FindTypeTreeNode(tree, rename[0]);
        ASSERT_GE(field, 0);
        tree.SetFieldName(field, rename[1]);
    }
    ByteBuilder b;
    BuildEffectorPart(b, true, 0xFFFFFFFFu);
    // One way off and an arc of 90 are the opposite of what Reset gives (on and 180), so a former
    // name that the reader failed to match would show up as a default.
    b.U8(0).Align().F32(90.0f).U8(1).U8(1).Align();
    EXPECT_EQ(ReadObjectByTypeTree(tree, b.Get(), platform), b.Get().size());
    EXPECT_FALSE(platform.GetUseOneWay());
    EXPECT_TRUE(platform.GetUseSideFriction());
    EXPECT_TRUE(platform.GetUseSideBounce());
    EXPECT_EQ(platform.GetSurfaceArc(), 90.0f);
    DestroySingleObject(&platform);
}

// The expected values are compared exactly, so any change to the seed or to the arithmetic of the
// generator breaks this test, and with it the two force tests further down that use the same
// numbers.
TEST_F(Effector2DTest, TheGeneratorsSequence)
{
    AreaEffector2D& a = *NewObjectOfClass<AreaEffector2D>();
    AreaEffector2D& b = *NewObjectOfClass<AreaEffector2D>();
    const float expected[] = {0.58413965f, 0.58408242f, 0.67360693f};
    for (float value : expected)
        EXPECT_EQ(EffectorAccess::Draw(a), value);
    // Another instance starts the same; a reset leaves the generator alone.
    for (float value : expected)
        EXPECT_EQ(EffectorAccess::Draw(b), value);
    // The fourth value of the sequence. Had Reset started the generator again, the next draw from
    // a would be 0.58413965 instead of this one.
    const float next = EffectorAccess::Draw(b);
    a.Reset();
    EXPECT_EQ(EffectorAccess::Draw(a), next);
    DestroySingleObject(&a);
    DestroySingleObject(&b);
}

// The zone is on layer 0 and the other collider on layer 5. Each case sets the effector's mask,
// the layer matrix and whether the other object has a body, then expects the pair and the
// effector's record to agree.
TEST_F(Effector2DTest, WhichContactsAreRecordedAndAllowed)
{
    constexpr int kLayer = 5;
    const struct
    {
        const char* name;
        bool useMask;
        uint32_t mask;
        bool layerIgnored;  // the layer matrix ignores (0, 5)
        bool ballStatic;    // the other collider is on the ground body
        bool touches;
    } cases[] = {
        {"defaults: the mask replaces the layer matrix", true, ~0u, true, false, true},
        {"the mask clears layer 5", true, ~(1u << kLayer), false, false, false},
        {"a static collider is never touched", true, ~0u, false, true, false},
        {"without the mask the layer matrix decides", false, ~(1u << kLayer), true, false, false},
        {"without the mask, a layer the matrix allows", false, ~(1u << kLayer), false, false, true},
    };
    dynamic_array<uint32_t>& matrix = Physics2DSettingsTestAccess::Matrix(GetPhysics2DSettings());
    IgnoreLayerFive();
    // Row 0 as IgnoreLayerFive left it, kept so that the loop can switch between this and the
    // saved row from case to case.
    const uint32_t ignoring = matrix[0];
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only row 0 is switched; bit 0 of row 5 stays cleared for the whole loop. The last case
        // can therefore touch only because row 0 holds the bit that decides for this pair.
        matrix[0] = c.layerIgnored ? ignoring : m_SavedMatrix[0];
        // The zone moves, so that Box2D pairs it with a static collider too.
        AreaEffector2D& zone = NewZone();
        AddBody(zone.GetGameObject()).SetGravityScale(0.0f);
        EffectorAccess::UseColliderMask(zone) = c.useMask;
        EffectorAccess::ColliderMask(zone) = c.mask;
        GameObject& other = NewGameObject(Vector3f(0.5f, 0, 0));
        // The layer is set before the collider is added, so that the pair is judged on layer 5
        // from the first step on.
        other.SetLayer(kLayer);
        if (!c.ballStatic)
            AddBody(other).SetGravityScale(0.0f);
        Add<CircleCollider2D>(other);
        Step();
        EXPECT_EQ(Touching(ColliderOf(zone),
                           *static_cast<Collider2D*>(
                               other.QueryComponentExactClass(ClassID(CircleCollider2D)))),
                  c.touches);
        EXPECT_EQ(zone.GetContactCount(), c.touches ? 1u : 0u);
        // Both objects go before the next case, whose zone and collider take the same places; left
        // behind, they would add contacts of their own to the counts.
        DestroyObjectImmediate(&zone.GetGameObject());
        DestroyObjectImmediate(&other);
        // Each new root object is appended to m_Roots, so its last two entries are the two objects
        // just destroyed.
        m_Roots.resize(m_Roots.size() - 2);
    }
}

TEST_F(Effector2DTest, AUsedColliderWithoutAnEffector)
{
    // It records nothing and follows the layer matrix against a plain
    // collider, but an effector's mask on the other side refuses it.
    GameObject& ground = NewGameObject(Vector3f(0, -0.5f, 0));
    // The ground reaches from x = -5 to 5 with its top at y = 0, and the zone below starts at x =
    // 18, so each ball can meet just one of them.
    Add<BoxCollider2D>(ground).SetSize(Vector2f(10, 1));
    AreaEffector2D& zone = NewZone(0.0f, Vector3f(20, 0, 0));
    const struct
    {
        const char* name;
        Vector3f position;
        Collider2D* other;
        bool touches;
    } cases[] = {
        {"on the ground", Vector3f(0, 0.2f, 0), &ColliderOf(*ground.GetTransform()), true},
        {"inside a zone", Vector3f(20, 0, 0), &ColliderOf(zone), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rigidbody2D& ball = NewBall(c.position);
        // The flag is set directly, although the ball has no effector component. This is the state
        // under test: a collider marked as used with nothing to use it.
        Collider2DTestAccess::UsedByEffector(BallCollider(ball)) = true;
        Step();
        EXPECT_EQ(Touching(BallCollider(ball), *c.other), c.touches);
        EXPECT_EQ(zone.GetContactCount(), 0u);
    }
}

// A static zone that leaves the layer matrix to decide meets a static
// collider as a trigger pair, but its effector has nothing to move there and
// records nothing.
TEST_F(Effector2DTest, AStaticZoneRecordsNoStaticCollider)
{
    AreaEffector2D& zone = NewZone();
    // With the mask in use a static collider would be refused before it could pair, as the case
    // table above shows. Turning it off is what lets this pair touch at all.
    EffectorAccess::UseColliderMask(zone) = false;
    GameObject& other = NewGameObject(Vector3f(0.5f, 0, 0));
    Collider2D& circle = Add<CircleCollider2D>(other);
    Step(2);
    EXPECT_TRUE(Touching(ColliderOf(zone), circle));
    EXPECT_EQ(zone.GetContactCount(), 0u);
}

// The boxes are 2 wide at x = 0 and x = 1.5, so they overlap from 0.5 to 1. One body is kinematic
// and the other dynamic, since Box2D makes a contact only if at least one body is dynamic.
TEST_F(Effector2DTest, TwoEffectorsRecordTheirCommonContactOnceEach)
{
    GameObject& first = NewGameObject(Vector3f(0, 0, 0));
    AddBody(first).SetIsKinematic(true);
    AreaEffector2D& a = Add<AreaEffector2D>(first);
    AddUsedBox(first, Vector2f(2, 2), true);
    GameObject& second = NewGameObject(Vector3f(1.5f, 0, 0));
    AddBody(second).SetGravityScale(0.0f);
    AreaEffector2D& b = Add<AreaEffector2D>(second);
    AddUsedBox(second, Vector2f(2, 2), true);
    EffectorAccess::ForceMagnitude(a) = EffectorAccess::ForceMagnitude(b) = 0.0f;
    Step();
    ASSERT_EQ(a.GetContactCount(), 1u);
    ASSERT_EQ(b.GetContactCount(), 1u);
    const Effector2DContact& ra = a.GetContacts()[0];
    const Effector2DContact& rb = b.GetContacts()[0];
    // Both records point to the same Box2D contact but see it from opposite sides, so self and
    // other are swapped between them and exactly one of the two owns fixture A.
    EXPECT_EQ(ra.contact, rb.contact);
    EXPECT_EQ(ra.selfCollider, rb.otherCollider);
    EXPECT_EQ(ra.otherCollider, rb.selfCollider);
    EXPECT_NE(ra.selfIsFixtureA, rb.selfIsFixtureA);
    EXPECT_EQ(ra.selfFixture, rb.otherFixture);
    EXPECT_EQ(ra.otherBody,
              static_cast<Rigidbody2D*>(second.QueryComponentExactClass(ClassID(Rigidbody2D)))
                  ->GetBody());

    // A contact neither recorded ends: nothing changes.
    Rigidbody2D& ball = NewBall(Vector3f(0, 5, 0));
    // The ball starts inside the platform's solid box, well above the two zones. Moving it up by 4
    // then ends a contact that concerns neither a nor b.
    GameObject& platformObject = NewGameObject(Vector3f(0, 5, 0));
    Add<PlatformEffector2D>(platformObject);
    AddUsedBox(platformObject, Vector2f(2, 0.2f), false);
    Step();
    ball.GetGameObject().GetTransform()->SetPosition(Vector3f(0, 9, 0));
    Step();
    EXPECT_EQ(a.GetContactCount(), 1u);
    EXPECT_EQ(b.GetContactCount(), 1u);
    EXPECT_EQ(a.GetContacts()[0].contact, ra.contact);
}

// A collider caches one effector, but the record may lie with another one that was cached when the
// contact began. The end of the contact has to reach that earlier effector too, or it would go on
// pushing through a contact that is gone.
TEST_F(Effector2DTest, AnEffectorNoLongerCachedForgetsItsEndedContacts)
{
    AreaEffector2D& first = NewZone(10.0f);
    Rigidbody2D& ball = NewBall(Vector3f(0, 0, 0));
    Step();
    ASSERT_EQ(first.GetContactCount(), 1u);
    // A second effector (the component rules would refuse it; a load does
    // not) takes over the collider's cached effector.
    auto& second = *static_cast<AreaEffector2D*>(
        AddComponentWithoutChecks(first.GetGameObject(), ClassID(AreaEffector2D), nullptr));
    ASSERT_EQ(ColliderOf(first).GetCachedEffector(), &second);
    ball.GetGameObject().GetTransform()->SetPosition(Vector3f(10, 0, 0));
    Step();
    EXPECT_EQ(first.GetContactCount(), 0u);
    EXPECT_EQ(second.GetContactCount(), 0u);
    // Clears whatever push the last step may still have given, so the check after the next step
    // sees only what the effectors do now that the record is gone.
    ball.GetBody()->SetLinearVelocity(b2Vec2(0, 0));
    Step();
    EXPECT_EQ(Velocity(ball), Vector2f(0, 0));
    // The body goes; the effectors step on over nothing (the sanitizer run
    // would see a freed body or contact).
    DestroyObjectImmediate(&ball.GetGameObject());
    // Only the ball's entry is dropped. The second effector was added to the zone's own object, so
    // it brought no root of its own.
    m_Roots.pop_back();
    Step(3);
    EXPECT_EQ(first.GetContactCount(), 0u);
}

// Recording follows the collider's contacts, while the force comes from the manager's step, which
// an effector joins only through its linked node. Disabling takes away the second and leaves the
// first.
TEST_F(Effector2DTest, ADisabledEffectorRecordsButAppliesNothing)
{
    AreaEffector2D& zone = NewZone(10.0f);
    zone.SetEnabled(false);
    EXPECT_FALSE(zone.GetManagerNode().IsLinked());
    Rigidbody2D& ball = NewBall(Vector3f(0, 0, 0));
    Step(3);
    EXPECT_EQ(zone.GetContactCount(), 1u);
    EXPECT_EQ(Velocity(ball), Vector2f(0, 0));
    zone.SetEnabled(true);
    EXPECT_TRUE(zone.GetManagerNode().IsLinked());
    // One step is enough here because the contact was recorded while the effector was disabled: 10
    // * 0.02 s on a mass of 1 gives 0.2. A fresh contact would need one step more.
    Step();
    EXPECT_NEAR(Velocity(ball).x, 0.2f, 1e-6f);

    // A platform tracks nothing and never joins the step.
    PlatformEffector2D& platform =
        NewEffector<PlatformEffector2D>(Vector3f(0, -5, 0), Vector2f(4, 0.2f), false);
    EXPECT_FALSE(platform.GetManagerNode().IsLinked());
}

TEST_F(Effector2DTest, AnEffectorAddedAtRunTimeFiltersTheContactsAgain)
{
    // Until the effector comes, the layer matrix keeps the ball out.
    IgnoreLayerFive();
    GameObject& zoneObject = NewGameObject();
    // The box is marked as used by an effector while the object has none, so the layer matrix
    // decides and keeps layer 5 out.
    AddUsedBox(zoneObject, Vector2f(4, 4), true);
    Rigidbody2D& ball = NewBall(Vector3f(0, 0, 0));
    ball.GetGameObject().SetLayer(5);
    Step();
    EXPECT_FALSE(Touching(ColliderOf(*zoneObject.GetTransform()), BallCollider(ball)));
    // The new effector's default mask admits all layers. The pair was already refused, so adding
    // the effector must make Box2D judge the overlapping fixtures again, although nothing has
    // moved.
    AreaEffector2D& zone = Add<AreaEffector2D>(zoneObject);
    // Box2D pairs the touched proxies at the end of the next step; the
    // contact begins in the step after.
    Step(2);
    EXPECT_EQ(zone.GetContactCount(), 1u);
    Step();
    EXPECT_NEAR(Velocity(ball).x, 0.2f, 1e-6f);
}

TEST_F(Effector2DTest, NothingInsideDrawsNothing)
{
    AreaEffector2D& zone = NewZone(0.0f);
    EffectorAccess::ForceVariation(zone) = 1000.0f;
    // If an empty step drew a number, the generator would be 50 values further on and the first
    // push would not match the first value of the sequence.
    Step(50);
    Rigidbody2D& ball = NewBall(Vector3f(0, 0, 0));
    Step();  // the contact begins
    Step();  // the first push
    // With no base magnitude the push is the variation alone: 1000 * 0.58413965 * 0.02 = 11.6828.
    EXPECT_NEAR(Velocity(ball).x, 1000.0f * 0.58413965f * 0.02f, 1e-4f);
    // The second value of the sequence comes next, so the single push used up exactly one draw.
    EXPECT_EQ(EffectorAccess::Draw(zone), 0.58408242f);
}

// Two steps are taken for each case: the contact begins in the first and the second pushes once,
// so a speed of 0.2 is a single push by the default magnitude of 10. In the last case the
// effector's 90 degrees and the angle's 90 add up to 180, which points to -x.
TEST_F(Effector2DTest, AreaForceDirections)
{
    const Quaternionf quarterTurn = RotationAboutZ(1.5707964f);
    const struct
    {
        const char* name;
        Quaternionf rotation;
        float angle;
        bool global;
        Vector2f velocity;
    } cases[] = {
        {"defaults", Quaternionf::Identity(), 0.0f, false, {0.2f, 0.0f}},
        {"turned with the effector", quarterTurn, 0.0f, false, {0.0f, 0.2f}},
        {"a global angle", quarterTurn, 0.0f, true, {0.2f, 0.0f}},
        {"an angle in the effector's frame", quarterTurn, 90.0f, false, {-0.2f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& zone =
            NewEffector<AreaEffector2D>(Vector3f(0, 0, 0), Vector2f(4, 4), true, c.rotation);
        EffectorAccess::ForceAngle(zone) = c.angle;
        EffectorAccess::UseGlobalAngle(zone) = c.global;
        Rigidbody2D& ball = NewBall(Vector3f(0, 0, 0));
        Step(2);
        EXPECT_NEAR(Velocity(ball).x, c.velocity.x, 1e-6f);
        EXPECT_NEAR(Velocity(ball).y, c.velocity.y, 1e-6f);
        DestroyObjectImmediate(&zone.GetGameObject());
        DestroyObjectImmediate(&ball.GetGameObject());
        m_Roots.resize(m_Roots.size() - 2);
    }
}

// Forces are applied for each contact and not for each body. Two circles on one body give 2 * 10 *
// 0.02 = 0.4, while the body with one collider inside gets 0.2.
TEST_F(Effector2DTest, AreaForcePerContactAndAtTheCollider)
{
    AreaEffector2D& zone = NewZone(10.0f);
    // Two colliders of one body inside: pushed twice.
    Rigidbody2D& twice = NewBall(Vector3f(0, 1, 0));
    Add<CircleCollider2D>(twice.GetGameObject()).SetRadius(0.25f);
    // A force at the centre of the one collider inside turns a body whose
    // other collider is outside.
    EffectorAccess::ForceAngle(zone) = 90.0f;
    Rigidbody2D& turned = NewBody(Vector3f(-2.5f, -1, 0));
    turned.SetGravityScale(0.0f);
    // The two boxes are centred at x = -3 and x = -2, and the zone's left edge is at x = -2, so
    // only the right one reaches in.
    Add<BoxCollider2D>(turned.GetGameObject()).SetOffset(Vector2f(-0.5f, 0));
    Add<BoxCollider2D>(turned.GetGameObject()).SetOffset(Vector2f(0.5f, 0));
    EffectorAccess::ForceTarget(zone) = AreaEffector2D::kTargetCollider;
    Step(2);
    EXPECT_NEAR(Velocity(twice).y, 0.4f, 1e-6f);
    EXPECT_NEAR(Velocity(turned).y, 0.2f, 1e-6f);
    // The upward force acts at x = -2, half a unit to the right of the body's centre at -2.5, so
    // the turn is counterclockwise and the angular velocity positive.
    EXPECT_GT(turned.GetBody()->GetAngularVelocity(), 0.0f);
}

TEST_F(Effector2DTest, ForceVariationOncePerStep)
{
    AreaEffector2D& zone = NewZone(10.0f);
    EffectorAccess::ForceVariation(zone) = 5.0f;
    Rigidbody2D& a = NewBall(Vector3f(-1, 0, 0));
    Rigidbody2D& b = NewBall(Vector3f(1, 0, 0));
    // The contacts begin here without a push and without a draw, so the loop starts with the first
    // value of the sequence.
    Step();
    for (const float r : {0.58413965f, 0.58408242f, 0.67360693f})
    {
        const float before = Velocity(a).x;
        Step();
        const float change = Velocity(a).x - before;
        // The draw scales the variation and is added to the magnitude: in the first pass (10 + 5 *
        // 0.58413965) * 0.02 = 0.2584. The change therefore stays between 0.2 and 0.3.
        EXPECT_NEAR(change, (10.0f + 5.0f * r) * 0.02f, 1e-5f);
        EXPECT_GE(change, 10.0f * 0.02f - 1e-6f);
        EXPECT_LE(change, 15.0f * 0.02f + 1e-6f);
        // Exactly equal, because one draw serves all contacts of a step. With a draw for each
        // contact the two balls would get different values.
        EXPECT_EQ(Velocity(a).x, Velocity(b).x);
    }
}

// The default magnitude is -10, so the ball is pulled towards the source and its velocity is
// negative along x. Distances below 1 count as 1: at 0.5 the squared fall-off would otherwise give
// 40 and not 10. At the source itself there is no direction, so there is no force.
TEST_F(Effector2DTest, PointEffectorFalloffs)
{
    const struct
    {
        const char* name;
        int mode;
        float distance;
        float pull;  // towards the source
    } cases[] = {
        {"inverse squared, 4 away", PointEffector2D::kModeInverseSquared, 4.0f, 10.0f / 16.0f},
        {"inverse squared, within 1", PointEffector2D::kModeInverseSquared, 0.5f, 10.0f},
        {"inverse linear, 4 away", PointEffector2D::kModeInverseLinear, 4.0f, 10.0f / 4.0f},
        {"constant", PointEffector2D::kModeConstant, 4.0f, 10.0f},
        {"at the source", PointEffector2D::kModeConstant, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The effector is away from the world origin, so a distance measured from the origin would
        // give other numbers. The box reaches to x = 7 and holds the ball at x = 5.
        auto& point = NewEffector<PointEffector2D>(Vector3f(1, 2, 0), Vector2f(12, 12), true);
        EffectorAccess::ForceMode(point) = uint8_t(c.mode);
        Rigidbody2D& ball = NewBall(Vector3f(1 + c.distance, 2, 0));
        Step(2);
        EXPECT_NEAR(Velocity(ball).x, -c.pull * 0.02f, 1e-6f);
        EXPECT_EQ(Velocity(ball).y, 0.0f);
        DestroyObjectImmediate(&point.GetGameObject());
        DestroyObjectImmediate(&ball.GetGameObject());
        m_Roots.resize(m_Roots.size() - 2);
    }
}

TEST_F(Effector2DTest, PointEffectorSourcesAndTargets)
{
    // The source on a moving effector body is the body's origin; with the
    // collider source, the centre of the effector's offset box; a positive
    // magnitude pushes away.
    GameObject& effectorObject = NewGameObject(Vector3f(0, 0, 0));
    AddBody(effectorObject).SetIsKinematic(true);
    auto& point = Add<PointEffector2D>(effectorObject);
    // Shifted up by 1, the box covers y from -1 to 3. Both places of the ball, -0.5 and 2, are
    // inside, so the contact lasts through the move.
    AddUsedBox(effectorObject, Vector2f(4, 4), true).SetOffset(Vector2f(0, 1));
    EffectorAccess::ForceMagnitude(point) = 10.0f;
    Rigidbody2D& ball = NewBall(Vector3f(0, -0.5f, 0));
    Step(2);
    EXPECT_NEAR(Velocity(ball).y, -0.2f, 1e-6f);
    EffectorAccess::ForceSource(point) = PointEffector2D::kSourceCollider;
    ball.GetGameObject().GetTransform()->SetPosition(Vector3f(0, 2, 0));
    // Removes the earlier push of -0.2, so that the last check sees the push of a single step.
    ball.GetBody()->SetLinearVelocity(b2Vec2(0, 0));
    Step();
    EXPECT_NEAR(Velocity(ball).y, 0.2f, 1e-6f);
}

// Each step divides the velocity by 1 + drag * 0.02, both linear and angular, so after three steps
// 1 has become 1 / 1.02^3 = 0.9423. Kinematic bodies slow down the same way, although Box2D's own
// damping leaves them alone.
TEST_F(Effector2DTest, DragSlowsDynamicAndKinematicBodies)
{
    const struct
    {
        const char* name;
        bool kinematic;
        bool zoneMoves;
    } cases[] = {
        {"dynamic", false, false},
        {"kinematic, in a moving zone", true, true},
        // A pair Box2D never makes: the world's own pass finds the overlap.
        {"kinematic, in a static zone", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool kinematic = c.kinematic;
        GameObject& zoneObject = NewGameObject();
        if (c.zoneMoves)
            AddBody(zoneObject).SetGravityScale(0.0f);
        auto& zone = Add<AreaEffector2D>(zoneObject);
        AddUsedBox(zoneObject, Vector2f(40, 40), true);
        // Without this the default push of 10 would be added to the drag on the dynamic ball.
        EffectorAccess::ForceMagnitude(zone) = 0.0f;
        EffectorAccess::Drag(zone) = 1.0f;
        EffectorAccess::AngularDrag(zone) = 1.0f;
        Rigidbody2D& ball = NewBall(Vector3f(0, 0, 0));
        ball.SetIsKinematic(kinematic);
        Step();
        ASSERT_EQ(zone.GetContactCount(), 1u);
        // The velocities are set only after the contact has been recorded, so the first pass of
        // the loop is the first step in which the drag acts on them.
        ball.GetBody()->SetLinearVelocity(b2Vec2(1, 0));
        ball.GetBody()->SetAngularVelocity(1);
        for (int i = 1; i <= 3; ++i)
        {
            Step();
            EXPECT_NEAR(Velocity(ball).x, std::pow(1.0f / 1.02f, float(i)), 1e-5f);
            EXPECT_NEAR(ball.GetBody()->GetAngularVelocity(), std::pow(1.0f / 1.02f, float(i)),
                        1e-5f);
        }
        // The ball leaves: its record goes.
        ball.GetGameObject().GetTransform()->SetPosition(Vector3f(50, 0, 0));
        Step();
        EXPECT_EQ(zone.GetContactCount(), 0u);
        DestroyObjectImmediate(&zoneObject);
        DestroyObjectImmediate(&ball.GetGameObject());
        m_Roots.resize(m_Roots.size() - 2);
    }
}
}  // namespace
