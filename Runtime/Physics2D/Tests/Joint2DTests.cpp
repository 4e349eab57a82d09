// 2D joints: the stored forms with their repairs and older versions, when a
// Box2D joint exists and what it keeps across re-creations, and how the five
// kinds move their bodies over a few fixed steps.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_distance_joint.h>
#include <box2d/b2_prismatic_joint.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_wheel_joint.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/Testing/LogCapture.h"

// The stored fields that no operation sets.
struct Joint2DTestAccess
{
    // These references bypass the setters, so a value written here is not repaired and an existing
    // Box2D joint does not learn of it. Tests that need it in the simulation call ReCreate or
    // SetConnectedBody afterwards.
    static float& Distance(DistanceJoint2D& j) { return j.m_Distance; }
    static bool& MaxDistanceOnly(DistanceJoint2D& j) { return j.m_MaxDistanceOnly; }
    static float& Distance(SpringJoint2D& j) { return j.m_Distance; }
    static float& Frequency(SpringJoint2D& j) { return j.m_Frequency; }
    static float& DampingRatio(SpringJoint2D& j) { return j.m_DampingRatio; }
    static JointMotor2D& Motor(HingeJoint2D& j) { return j.m_Motor; }
    static bool& UseMotor(HingeJoint2D& j) { return j.m_UseMotor; }
    static JointAngleLimits2D& Limits(HingeJoint2D& j) { return j.m_AngleLimits; }
    static float& Angle(SliderJoint2D& j) { return j.m_Angle; }
    static JointMotor2D& Motor(SliderJoint2D& j) { return j.m_Motor; }
    static bool& UseMotor(SliderJoint2D& j) { return j.m_UseMotor; }
    static bool& UseLimits(SliderJoint2D& j) { return j.m_UseLimits; }
    static JointTranslationLimits2D& Limits(SliderJoint2D& j) { return j.m_TranslationLimits; }
    static JointSuspension2D& Suspension(WheelJoint2D& j) { return j.m_Suspension; }
    static JointMotor2D& Motor(WheelJoint2D& j) { return j.m_Motor; }
    static bool& UseMotor(WheelJoint2D& j) { return j.m_UseMotor; }
};

namespace
{
using JointAccess = Joint2DTestAccess;
// Degrees in a radian, 180 / pi. The tests multiply by it to get degrees and divide by it to get
// radians.
constexpr float kJointTestDegrees = 57.29578f;

// The Joint2D and AnchoredJoint2D part: game object, enabled, collision
// flag, connected body, anchors.
void BuildAnchoredForm(ByteBuilder& b, bool collide, const Vector2f& anchor,
                       const Vector2f& connected)
{
    // A null game object reference and an enabled byte of 1, the form of a joint that is on no
    // game object. The connected body in the next line is null as well, so callers must not have
    // set one.
    b.Reference(0, 0).U8(1).Align();
    b.U8(collide ? 1 : 0).Align().Reference(0, 0);
    b.F32(anchor.x).F32(anchor.y).F32(connected.x).F32(connected.y);
}

// A copy of the tree in which the float field is a Vector2f of another name.
TypeTree WithVectorInPlaceOf(const TypeTree& tree, const char* field, const char* vectorName)
{
    // The copy is built node by node because the replaced field gains two children, which have to
    // follow it directly in the tree's order. A tree without the field comes back as a plain copy.
    TypeTree copy;
    copy.GetNode(0) = tree.GetNode(0);
    copy.SetTypeName(0, tree.GetTypeName(0));
    copy.SetFieldName(0, tree.GetFieldName(0));
    // The path from the root to the node added last, as indices into the copy; the entry at
    // position n is the node at level n. The root is entered by hand, since the loop starts at
    // node 1.
    std::vector<int> parents = {0};
    for (int i = 1; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        // Cuts the path back to the ancestors of this node. A node at level 2 keeps entries 0 and
        // 1, and the last of them is its parent. Nodes below the root have a level of at least 1,
        // so back() has an entry to return.
        parents.resize(size_t(node.level));
        const int added = copy.AddChildNode(parents.back());
        // The assignment replaces the whole node record, so the names are set after it and not
        // before.
        copy.GetNode(added) = node;
        parents.push_back(added);
        if (std::string(tree.GetFieldName(i)) != field)
        {
            copy.SetTypeName(added, tree.GetTypeName(i));
            copy.SetFieldName(added, tree.GetFieldName(i));
            continue;
        }
        // The record and the object grow by the second float.
        for (int parent : parents)
            if (copy.GetNode(parent).byteSize > 0)
                copy.GetNode(parent).byteSize += 4;
        // The ancestors grew by 4 bytes in the loop above, but only those with a positive size,
        // which leaves sizes that are not fixed as they were. A suspension of three floats goes
        // from 12 bytes to 16.
        copy.SetTypeName(added, "Vector2f");
        copy.SetFieldName(added, vectorName);
        copy.GetNode(added).byteSize = 8;
        for (const char* component : {"x", "y"})
        {
            const int child = copy.AddChildNode(added);
            copy.GetNode(child).byteSize = 4;
            copy.SetTypeName(child, "float");
            copy.SetFieldName(child, component);
        }
    }
    return copy;
}

// The rotation about z by angle radians.
Quaternionf JointTestTurn(float angle)
{
    // A quaternion holds the half angle: a turn by 0.5 radians is stored as z = sin 0.25 = 0.2474
    // and w = cos 0.25 = 0.9689.
    return Quaternionf(0.0f, 0.0f, std::sin(0.5f * angle), std::cos(0.5f * angle));
}

// Measures from the body's position and not from its anchor, so the result is the length of the
// joint only while the anchor is at (0, 0), as it is in the callers.
float DistanceToPoint(const Rigidbody2D& a, const Vector2f& point)
{
    const Vector2f p = a.GetPosition();
    return std::hypot(p.x - point.x, p.y - point.y);
}

float BodyAngleDegrees(const Rigidbody2D& body)
{
    // Box2D does not wrap a body's angle, so a full turn reads as 360 and not as 0. The wheel test
    // depends on that.
    return body.GetBody()->GetAngle() * kJointTestDegrees;
}

class Joint2DTest : public Physics2DScene
{
protected:
    // Runs the manager's fixed step directly, without a frame loop. A step lasts 0.02 s, so 50 of
    // them make one simulated second.
    static void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            GetPhysics2DManager()->FixedStep();
    }

    // A body that ignores gravity.
    Rigidbody2D& NewFloatingBody(const Vector3f& position)
    {
        Rigidbody2D& body = NewBody(position);
        body.SetGravityScale(0.0f);
        return body;
    }

    // The joint added as code adds it, on the body's game object.
    template <class T>
    static T& AddJoint(Rigidbody2D& body)
    {
        // The joint starts with its defaults and tied to the world. Fields changed through
        // JointAccess after this call need a ReCreate, or a SetConnectedBody, before they act.
        return *static_cast<T*>(AddComponent(body.GetGameObject(), T::kClassID, nullptr));
    }
};

// For each kind the first lambda lists the bytes with the raw values, and the second the values
// after reading. The writer must leave bad values alone and the reader must repair them.
TEST_F(Joint2DTest, StoredFormsInEveryBackendWithTheirRepairs)
{
    // Detached joints, so that their game object is stored as (0, 0).
    DistanceJoint2D& distance = *NewObjectOfClass<DistanceJoint2D>();
    distance.Reset();
    distance.SetEnableCollision(true);
    distance.SetAnchor(Vector2f(kInfinity, 1.0f));
    distance.SetConnectedAnchor(Vector2f(2.0f, kNaN));
    JointAccess::Distance(distance) = 0.001f;
    JointAccess::MaxDistanceOnly(distance) = true;
    CheckReadInEveryBackend<DistanceJoint2D>(
        distance,
        [](ByteBuilder& b)
        {
            BuildAnchoredForm(b, true, Vector2f(kInfinity, 1.0f), Vector2f(2.0f, kNaN));
            b.F32(0.001f).U8(1).Align();
        },
        [](DistanceJoint2D& read)
        {
            EXPECT_TRUE(read.GetEnableCollision());
            // One component that is not finite discards the whole vector: the infinite x takes the
            // valid y of 1 with it. The connected anchor, with a NaN in y, loses its x of 2 in the
            // same way.
            EXPECT_EQ(read.GetAnchor(), Vector2f(0.0f, 0.0f));
            EXPECT_EQ(read.GetConnectedAnchor(), Vector2f(0.0f, 0.0f));
            // The shortest distance is 0.005, so a stored 0.001 is raised to it.
            EXPECT_EQ(read.GetDistance(), 0.005f);
            EXPECT_TRUE(read.GetMaxDistanceOnly());
        });

    SpringJoint2D& spring = *NewObjectOfClass<SpringJoint2D>();
    spring.Reset();
    JointAccess::Distance(spring) = 2e6f;
    JointAccess::DampingRatio(spring) = 3.0f;
    JointAccess::Frequency(spring) = kNaN;
    CheckReadInEveryBackend<SpringJoint2D>(
        spring,
        [](ByteBuilder& b)
        {
            BuildAnchoredForm(b, false, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
            // The damping ratio is stored before the frequency, which is not the order in which
            // the fields are set above.
            b.F32(2e6f).F32(3.0f).F32(kNaN);
        },
        [](SpringJoint2D& read)
        {
            EXPECT_EQ(read.GetDistance(), 1e6f);
            EXPECT_EQ(read.GetDampingRatio(), 1.0f);
            // A NaN has no nearest valid value, so the frequency becomes 1. The other two fields
            // are clamped, 2e6 to 1e6 and 3 to 1.
            EXPECT_EQ(read.GetFrequency(), 1.0f);
        });

    // Limits stored reversed keep their order.
    HingeJoint2D& hinge = *NewObjectOfClass<HingeJoint2D>();
    hinge.Reset();
    JointAccess::UseMotor(hinge) = true;
    JointAccess::Motor(hinge) = {-2e6f, 2e6f};
    JointAccess::Limits(hinge) = {90.0f, -30.0f};
    CheckReadInEveryBackend<HingeJoint2D>(
        hinge,
        [](ByteBuilder& b)
        {
            BuildAnchoredForm(b, false, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
            // The motor flag, speed and force come first, then the limits flag and the two angles.
            // The flag is 0 because writing the limits through JointAccess does not turn them on,
            // as SetLimits would.
            b.U8(1).Align().F32(-2e6f).F32(2e6f).U8(0).Align().F32(90.0f).F32(-30.0f);
        },
        [](HingeJoint2D& read)
        {
            EXPECT_TRUE(read.GetUseMotor());
            EXPECT_EQ(read.GetMotor().m_MotorSpeed, -1e6f);
            EXPECT_EQ(read.GetMotor().m_MaximumMotorForce, 1e6f);
            EXPECT_FALSE(read.GetUseLimits());
            EXPECT_EQ(read.GetLimits().m_LowerAngle, 90.0f);
            EXPECT_EQ(read.GetLimits().m_UpperAngle, -30.0f);
        });

    // An upper translation below the lower one is raised to it.
    SliderJoint2D& slider = *NewObjectOfClass<SliderJoint2D>();
    slider.Reset();
    JointAccess::Angle(slider) = 45.0f;
    JointAccess::UseLimits(slider) = true;
    // Lower above upper, the case the slider repairs in its stored values. The hinge above keeps
    // such a pair as it is and sorts it only on the way to Box2D.
    JointAccess::Limits(slider) = {1.5f, -2.0f};
    CheckReadInEveryBackend<SliderJoint2D>(
        slider,
        [](ByteBuilder& b)
        {
            BuildAnchoredForm(b, false, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
            // Motor off, speed 0 and force 10000 are the values Reset gave; only the angle, the
            // limits flag and the two limits were changed.
            b.F32(45.0f).U8(0).Align().F32(0.0f).F32(10000.0f).U8(1).Align();
            b.F32(1.5f).F32(-2.0f);
        },
        [](SliderJoint2D& read)
        {
            EXPECT_EQ(read.GetAngle(), 45.0f);
            EXPECT_TRUE(read.GetUseLimits());
            EXPECT_EQ(read.GetLimits().m_LowerTranslation, 1.5f);
            EXPECT_EQ(read.GetLimits().m_UpperTranslation, 1.5f);
        });

    WheelJoint2D& wheel = *NewObjectOfClass<WheelJoint2D>();
    wheel.Reset();
    // The order is damping ratio, frequency, angle. A damping ratio below 0 and a motor force
    // below 0 both come back as 0, while the valid numbers beside them are kept.
    JointAccess::Suspension(wheel) = {-1.0f, 3.0f, 45.0f};
    JointAccess::UseMotor(wheel) = true;
    JointAccess::Motor(wheel) = {360.0f, -5.0f};
    CheckReadInEveryBackend<WheelJoint2D>(
        wheel,
        [](ByteBuilder& b)
        {
            BuildAnchoredForm(b, false, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
            b.F32(-1.0f).F32(3.0f).F32(45.0f).U8(1).Align().F32(360.0f).F32(-5.0f);
        },
        [](WheelJoint2D& read)
        {
            EXPECT_EQ(read.GetSuspension().m_DampingRatio, 0.0f);
            EXPECT_EQ(read.GetSuspension().m_Frequency, 3.0f);
            EXPECT_EQ(read.GetSuspension().m_Angle, 45.0f);
            EXPECT_TRUE(read.GetUseMotor());
            EXPECT_EQ(read.GetMotor().m_MotorSpeed, 360.0f);
            EXPECT_EQ(read.GetMotor().m_MaximumMotorForce, 0.0f);
        });

    ExpectReviewedTypeTree(hinge, "HingeJoint2D.tree");
    ExpectReviewedTypeTree(slider, "SliderJoint2D.tree");
    ExpectReviewedTypeTree(wheel, "WheelJoint2D.tree");
    // The joints are on no game object, so the scene does not clean them up and each is destroyed
    // by hand.
    for (Object* joint :
         std::initializer_list<Object*>{&distance, &spring, &hinge, &slider, &wheel})
        DestroySingleObject(joint);
}

TEST_F(Joint2DTest, ResetDefaults)
{
    HingeJoint2D& hinge = *NewObjectOfClass<HingeJoint2D>();
    // Values other than the defaults are put in first, so the checks show what Reset writes and
    // not what the constructor left.
    JointAccess::Limits(hinge) = {5.0f, 6.0f};
    hinge.SetUseLimits(true);
    hinge.Reset();
    EXPECT_EQ(hinge.GetLimits().m_LowerAngle, 0.0f);
    EXPECT_EQ(hinge.GetLimits().m_UpperAngle, 359.0f);
    EXPECT_FALSE(hinge.GetUseLimits());
    EXPECT_EQ(hinge.GetMotor().m_MotorSpeed, 0.0f);
    EXPECT_EQ(hinge.GetMotor().m_MaximumMotorForce, 10000.0f);
    EXPECT_FALSE(hinge.GetUseMotor());
    EXPECT_FALSE(hinge.GetEnableCollision());

    WheelJoint2D& wheel = *NewObjectOfClass<WheelJoint2D>();
    JointAccess::Suspension(wheel) = {0.1f, 0.2f, 0.3f};
    wheel.Reset();
    EXPECT_EQ(wheel.GetSuspension().m_DampingRatio, 0.7f);
    EXPECT_EQ(wheel.GetSuspension().m_Frequency, 2.0f);
    EXPECT_EQ(wheel.GetSuspension().m_Angle, 90.0f);
    DestroySingleObject(&hinge);
    DestroySingleObject(&wheel);
}

// The tree is taken from the present class and one field gets its former name. The stored flag is
// 1 and the default is off, so a name that is not recognised would leave the flag false and fail
// the check.
TEST_F(Joint2DTest, FormerCollisionFieldNameLoads)
{
    DistanceJoint2D& joint = *NewObjectOfClass<DistanceJoint2D>();
    joint.Reset();
    TypeTree tree;
    GenerateObjectTypeTree(joint, tree, kNoTransferOptions);
    const int field = FindTypeTreeNode(tree, "m_EnableCollision");
    ASSERT_GE(field, 0);
    tree.SetFieldName(field, "m_CollideConnected");
    ByteBuilder b;
    BuildAnchoredForm(b, true, Vector2f(1.0f, 2.0f), Vector2f(0.0f, 0.0f));
    b.F32(1.0f).U8(0).Align();
    // The number of bytes read has to equal the whole buffer, which shows that the tree and the
    // bytes describe the same layout.
    EXPECT_EQ(ReadObjectByTypeTree(tree, b.Get(), joint), b.Get().size());
    EXPECT_TRUE(joint.GetEnableCollision());
    EXPECT_EQ(joint.GetAnchor(), Vector2f(1.0f, 2.0f));
    DestroySingleObject(&joint);
}

TEST_F(Joint2DTest, OlderSliderAndSuspensionData)
{
    SliderJoint2D& slider = *NewObjectOfClass<SliderJoint2D>();
    slider.Reset();
    TypeTree tree;
    GenerateObjectTypeTree(slider, tree, kNoTransferOptions);
    const struct
    {
        // Each case reads the same bytes, angle 90 and speed 1, under another version. Version 1
        // ignores the stored angle and gives 0; versions 1 and 2 take the speed as radians, so 1
        // becomes 57.29578 degrees; version 3 takes both as they are.
        int version;
        float angle, speed;
    } sliders[] = {{1, 0.0f, 57.29578f}, {2, 90.0f, 57.29578f}, {3, 90.0f, 1.0f}};
    for (const auto& c : sliders)
    {
        TypeTree old = tree;
        // The version of the slider is on the root node. The suspension below has a version of its
        // own on its own node.
        old.GetNode(0).version = uint16_t(c.version);
        ByteBuilder b;
        BuildAnchoredForm(b, false, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
        b.F32(90.0f).U8(0).Align().F32(1.0f).F32(10.0f).U8(0).Align().F32(0.0f).F32(0.0f);
        EXPECT_EQ(ReadObjectByTypeTree(old, b.Get(), slider), b.Get().size());
        EXPECT_EQ(slider.GetAngle(), c.angle) << c.version;
        EXPECT_FLOAT_EQ(slider.GetMotor().m_MotorSpeed, c.speed) << c.version;
    }
    DestroySingleObject(&slider);

    // Version 1 of the suspension stored its axis as a vector.
    WheelJoint2D& wheel = *NewObjectOfClass<WheelJoint2D>();
    wheel.Reset();
    GenerateObjectTypeTree(wheel, tree, kNoTransferOptions);
    // The suspension's last float becomes a vector of two, so the stored record is damping ratio,
    // frequency, x and y, and the byte form below writes four floats before the motor flag.
    TypeTree old = WithVectorInPlaceOf(tree, "m_Angle", "m_LocalAxis");
    old.GetNode(FindTypeTreeNode(old, "m_Suspension")).version = 1;
    const struct
    {
        // The angle is that of the axis as a direction, and its length does not matter: (-1, -1)
        // gives -135. An axis with a part that is not finite gives the default of 90.
        Vector2f axis;
        float angle;
    } wheels[] = {{{0.0f, 1.0f}, 90.0f},
                  {{1.0f, 0.0f}, 0.0f},
                  {{-1.0f, -1.0f}, -135.0f},
                  {{kNaN, 1.0f}, 90.0f},
                  {{0.0f, kInfinity}, 90.0f}};
    for (const auto& c : wheels)
    {
        // A value that no case expects, so a result of 90 must come from the read and cannot be
        // left over from the case before.
        JointAccess::Suspension(wheel).m_Angle = 12.0f;
        ByteBuilder b;
        BuildAnchoredForm(b, false, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f));
        b.F32(0.5f).F32(4.0f).F32(c.axis.x).F32(c.axis.y).U8(0).Align();
        b.F32(0.0f).F32(10000.0f);
        EXPECT_EQ(ReadObjectByTypeTree(old, b.Get(), wheel), b.Get().size());
        EXPECT_NEAR(wheel.GetSuspension().m_Angle, c.angle, 1e-4f) << c.axis.x << " " << c.axis.y;
        EXPECT_EQ(wheel.GetSuspension().m_Frequency, 4.0f);
    }
    DestroySingleObject(&wheel);
}

// A joint is made for a body tied to the world, scaled or not. None is made if the connected body
// is the joint's own, if the connected body's object is inactive, or if the joint's object has no
// body; only the first of these three warns.
TEST_F(Joint2DTest, WhenAJointExists)
{
    // Each case makes a hinge on its own body and says what Box2D got.
    struct Case
    {
        const char* name;
        bool joint;
        const char* warning;
    };
    const Case cases[] = {
        {"world", true, nullptr},
        {"scaled", true, nullptr},
        {"itself", false, "Cannot create 2D joint on 'Body' as it connects to itself.\n"},
        {"inactive", false, nullptr},
        {"no own body", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // Once per attempt: the connected body is set, then the joint is made again.
        if (c.warning != nullptr)
            for (int attempt = 0; attempt < 2; ++attempt)
                TestLog::ExpectWarning(c.warning);
        GameObject& gameObject = NewGameObject(Vector3f(1.0f, 2.0f, 0.0f));
        HingeJoint2D* hinge = nullptr;
        // Added without the component checks, since the case needs a hinge on an object that has
        // no Rigidbody2D.
        if (name == "no own body")
            hinge = static_cast<HingeJoint2D*>(
                AddComponentWithoutChecks(gameObject, ClassID(HingeJoint2D), nullptr));
        else
        {
            Rigidbody2D& body = AddBody(gameObject);
            if (name == "scaled")
                gameObject.GetTransform()->SetLocalScale(Vector3f(2.0f, 3.0f, 1.0f));
            hinge = &AddJoint<HingeJoint2D>(body);
            // This call makes the first of the two expected warnings and the ReCreate below the
            // second. The two anchor setters in between must add none, or the count would be off.
            if (name == "itself")
                hinge->SetConnectedBody(&body);
            if (name == "inactive")
            {
                Rigidbody2D& other = NewBody();
                // The other body's object is switched off before it is connected, so the hinge
                // never sees it active.
                other.GetGameObject().SetActive(false);
                hinge->SetConnectedBody(&other);
            }
        }
        hinge->SetAnchor(Vector2f(1.0f, 1.0f));
        hinge->SetConnectedAnchor(Vector2f(4.0f, 5.0f));
        hinge->ReCreate(false);
        ASSERT_EQ(hinge->GetBox2DJoint() != nullptr, c.joint);
        if (!c.joint)
            continue;
        auto& revolute = *static_cast<b2RevoluteJoint*>(hinge->GetBox2DJoint());
        // A hinge without a connected body is tied to the ground body, which takes the place of
        // body B.
        EXPECT_EQ(revolute.GetBodyB(), GetGroundBody());
        EXPECT_EQ(revolute.GetLocalAnchorB(), b2Vec2(4.0f, 5.0f));  // a world point
        // Box2D bodies have no scale, so the anchor is multiplied by the object's scale when the
        // joint is made: (1, 1) at scale (2, 3) becomes (2, 3). The connected anchor belongs to
        // the world here and stays (4, 5).
        if (name == "scaled")
            EXPECT_EQ(revolute.GetLocalAnchorA(), b2Vec2(2.0f, 3.0f));
        else
            EXPECT_EQ(revolute.GetLocalAnchorA(), b2Vec2(1.0f, 1.0f));
        EXPECT_EQ(Box2DAdapter::GetJointOwner<Joint2D>(revolute), hinge);
    }
}

// The reference angle is the angle between the bodies that counts as zero for the limits. It has
// to survive when the Box2D joint is destroyed and made again, or a body turned in between would
// be held at its new angle.
TEST_F(Joint2DTest, TheHingeKeepsItsReferenceAngleUntilItForgetsIt)
{
    Rigidbody2D& a = NewFloatingBody(Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& b = NewFloatingBody(Vector3f(1.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(a);
    hinge.SetConnectedBody(&b);
    // Seen from b at x = 1 this is the world point (0, 0), where a's anchor is, so the joint
    // starts without any pull on the bodies.
    hinge.SetConnectedAnchor(Vector2f(-1.0f, 0.0f));
    hinge.SetLimits({0.0f, 0.0f});  // the rest angle is held
    // The Box2D joint is looked up at each call because it is replaced several times in this test;
    // a pointer kept from earlier would refer to a destroyed joint.
    auto referenceAngle = [&]
    { return static_cast<b2RevoluteJoint*>(hinge.GetBox2DJoint())->GetReferenceAngle(); };
    ASSERT_NE(hinge.GetBox2DJoint(), nullptr);
    EXPECT_EQ(referenceAngle(), 0.0f);

    // Turned while disabled: the bodies go back to their rest angle.
    hinge.SetEnabled(false);
    EXPECT_EQ(hinge.GetBox2DJoint(), nullptr);
    EXPECT_TRUE(hinge.HasSavedReferenceAngle());
    // About 28.6 degrees, made while no joint exists. A joint that took its reference angle afresh
    // would accept this as its rest position.
    b.GetGameObject().GetTransform()->SetRotation(JointTestTurn(0.5f));
    hinge.SetEnabled(true);
    // Still 0, so the limits of 0 to 0 now pull the bodies back together instead of holding them
    // 28.6 degrees apart.
    EXPECT_EQ(referenceAngle(), 0.0f);
    Step(100);
    EXPECT_NEAR(BodyAngleDegrees(b) - BodyAngleDegrees(a), 0.0f, 0.5f);

    // A script turning a body makes the joint anew with the same angle.
    a.GetGameObject().GetTransform()->SetRotation(JointTestTurn(-0.5f));
    EXPECT_EQ(referenceAngle(), 0.0f);
    Step(100);
    EXPECT_NEAR(BodyAngleDegrees(b) - BodyAngleDegrees(a), 0.0f, 0.5f);

    // A new connected body takes the angle the bodies have now.
    const float difference = b.GetBody()->GetAngle() - a.GetBody()->GetAngle();
    // Setting the connected body drops the saved angle even though it is the same body as before,
    // and the joint takes the difference of this moment.
    hinge.SetConnectedBody(&b);
    EXPECT_FLOAT_EQ(referenceAngle(), difference);

    // The connected body going away takes the joint and the angle along.
    hinge.SetEnabled(false);
    hinge.SetEnabled(true);
    // Destroys the body component and not its game object, which is enough to take the joint down.
    DestroyObjectImmediate(&b);
    EXPECT_EQ(hinge.GetBox2DJoint(), nullptr);
    EXPECT_FALSE(hinge.HasSavedReferenceAngle());
}

TEST_F(Joint2DTest, MovesAndScalesMakeTheJointsAnew)
{
    // The spring's stiffness is fixed when the joint is made: a new one shows.
    Rigidbody2D& body = NewFloatingBody(Vector3f(0.0f, -2.0f, 0.0f));
    SpringJoint2D& spring = AddJoint<SpringJoint2D>(body);
    JointAccess::Distance(spring) = 2.0f;
    spring.ReCreate(false);
    // Reads the joint through the spring each time, since moving or scaling the body replaces it.
    auto stiffness = [&]
    { return static_cast<b2DistanceJoint*>(spring.GetBox2DJoint())->GetStiffness(); };
    const float unitMass = stiffness();
    // With mass 1 and the default frequency of 1 this is (2 * pi)^2 = 39.48. The other end is the
    // ground, so the body's own mass is the only one that counts.
    EXPECT_NEAR(unitMass, 4.0f * float(M_PI * M_PI), 1e-3f);  // mass (2 pi f)^2
    body.SetMass(4.0f);
    // A new mass alone does not remake the joint, so the old stiffness remains until the move in
    // the next line, after which it is four times as large, about 157.9.
    EXPECT_EQ(stiffness(), unitMass);
    body.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, -2.5f, 0.0f));
    EXPECT_NEAR(stiffness(), 4.0f * unitMass, 1e-2f);

    spring.SetAnchor(Vector2f(1.0f, 0.0f));
    body.GetGameObject().GetTransform()->SetLocalScale(Vector3f(3.0f, 1.0f, 1.0f));
    // The anchor of 1 times the scale of 3. The scale change has to remake the joint, as Box2D
    // stores the anchor already scaled.
    EXPECT_EQ(static_cast<b2DistanceJoint*>(spring.GetBox2DJoint())->GetLocalAnchorA(),
              b2Vec2(3.0f, 0.0f));

    // Disabled joints stay down.
    spring.SetEnabled(false);
    body.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, -3.0f, 0.0f));
    EXPECT_EQ(spring.GetBox2DJoint(), nullptr);
}

TEST_F(Joint2DTest, DistanceRopeAndSpring)
{
    // Hanging 2 below a world point and thrown upwards.
    struct Case
    {
        const char* name;
        // A rigid joint has to keep the distance within 0.02 of 2 all the time, while the rope has
        // only the upper bound. A spring with frequency 0 has no softness and has to meet the
        // rigid bounds.
        float minimum, maximum;  // of the distance over the steps
    };
    const Case cases[] = {
        {"rigid", 1.98f, 2.02f},
        {"rope", 0.0f, 2.02f},
        {"spring at frequency 0", 1.98f, 2.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        // This body feels gravity, so it hangs below the world origin, to which the joint's
        // connected anchor at (0, 0) ties it.
        Rigidbody2D& body = NewBody(Vector3f(0.0f, -2.0f, 0.0f));
        if (name == "spring at frequency 0")
        {
            SpringJoint2D& spring = AddJoint<SpringJoint2D>(body);
            JointAccess::Distance(spring) = 2.0f;
            JointAccess::Frequency(spring) = 0.0f;
            // The joint was already made with the default values when it was added, so the fields
            // written above reach Box2D only through this call.
            spring.ReCreate(false);
        }
        else
        {
            DistanceJoint2D& joint = AddJoint<DistanceJoint2D>(body);
            JointAccess::Distance(joint) = 2.0f;
            JointAccess::MaxDistanceOnly(joint) = name == "rope";
            joint.ReCreate(false);
        }
        // The upward part points straight at the anchor. A rigid joint has to cancel it, but a
        // rope goes slack and lets the body rise; the sideways part makes the body swing.
        body.AddForce(Vector2f(1.0f, 5.0f), Rigidbody2D::kImpulse);
        // Both start outside any distance that can occur here, so the first step replaces them.
        float nearest = 10.0f, farthest = 0.0f;
        for (int i = 0; i < 100; ++i)
        {
            Step();
            const float d = DistanceToPoint(body, Vector2f(0.0f, 0.0f));
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        EXPECT_GE(nearest, c.minimum);
        EXPECT_LE(farthest, c.maximum);
        // The rope must have been slack, nearer than 1.5, and also drawn tight again, beyond 1.95.
        // The wide bounds of the table alone would accept less.
        if (name == "rope")
        {
            EXPECT_LT(nearest, 1.5f);
            EXPECT_GT(farthest, 1.95f);
        }
    }

    // A spring at 1 Hz stretched by 1 swings round its rest length, a period a second.
    Rigidbody2D& body = NewFloatingBody(Vector3f(0.0f, -3.0f, 0.0f));
    SpringJoint2D& spring = AddJoint<SpringJoint2D>(body);
    JointAccess::Distance(spring) = 2.0f;
    spring.ReCreate(false);
    std::vector<float> distances;
    for (int i = 0; i < 50; ++i)
    {
        Step();
        distances.push_back(DistanceToPoint(body, Vector2f(0.0f, 0.0f)));
    }
    // The library's soft step damps it a little.
    const auto nearest = std::min_element(distances.begin(), distances.end());
    EXPECT_LT(*nearest, 1.5f);
    // Entry 0 is taken after the first step, so entry 24 is at 25 * 0.02 = 0.5 s, which is half a
    // period at 1 Hz.
    EXPECT_NEAR(double(nearest - distances.begin()), 24.0, 2.0);  // half a period
    // After 50 steps, one full period, the body is nearly back at its starting distance of 3.
    EXPECT_GT(distances[49], 2.5f);
}

TEST_F(Joint2DTest, HingeMotorAndLimits)
{
    const struct
    {
        bool limits;
        int steps;
        // The motor turns at 90 degrees a second: 10 steps give 90 * 0.2 = 18 and 25 steps give
        // 45. With limits, 50 steps would give 90, but the joint stops at 30.
        float turned;  // B relative to A, degrees
    } cases[] = {{false, 10, 18.0f}, {false, 25, 45.0f}, {true, 50, 30.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.steps);
        Rigidbody2D& a = NewFloatingBody(Vector3f(0.0f, 0.0f, 0.0f));
        Rigidbody2D& b = NewFloatingBody(Vector3f(0.0f, 0.0f, 0.0f));
        HingeJoint2D& hinge = AddJoint<HingeJoint2D>(a);
        hinge.SetConnectedBody(&b);
        JointAccess::UseMotor(hinge) = true;
        JointAccess::Motor(hinge) = {90.0f, 10000.0f};
        hinge.ReCreate(false);
        // The limits are given reversed, 30 to -30, and still have to act as the range from -30 to
        // 30.
        if (c.limits)
            hinge.SetLimits({30.0f, -30.0f});
        Step(c.steps);
        // Both bodies are free to turn, so the motor moves them in opposite directions and only
        // the difference between them has the speed asked for.
        EXPECT_NEAR(BodyAngleDegrees(b) - BodyAngleDegrees(a), c.turned, 0.5f);
    }

    // Limits stored reversed reach Box2D in ascending order; SetLimits turns them on.
    Rigidbody2D& a = NewFloatingBody(Vector3f(0.0f, 0.0f, 0.0f));
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(a);
    JointAccess::Limits(hinge) = {90.0f, -30.0f};
    hinge.SetUseLimits(true);
    hinge.ReCreate(false);
    // This reference is used to the end of the test, so it also relies on SetUseLimits and
    // SetLimits changing the existing Box2D joint. Something that made the joint anew would leave
    // it dangling.
    auto& revolute = *static_cast<b2RevoluteJoint*>(hinge.GetBox2DJoint());
    EXPECT_TRUE(revolute.IsLimitEnabled());
    // The smaller of the stored angles comes out as the lower limit, in radians: -30 degrees is
    // -0.5236 and 90 degrees is 1.5708. The hinge itself still reports 90 as its lower angle.
    EXPECT_FLOAT_EQ(revolute.GetLowerLimit(), -30.0f * kDegreesToRadians2D);
    EXPECT_FLOAT_EQ(revolute.GetUpperLimit(), 90.0f * kDegreesToRadians2D);
    EXPECT_EQ(hinge.GetLimits().m_LowerAngle, 90.0f);
    hinge.SetUseLimits(false);
    EXPECT_FALSE(revolute.IsLimitEnabled());
    // SetLimits turns the limits back on after they were switched off, and clamps like a read
    // does: the upper angle of 2e6 is kept as 1e6.
    hinge.SetLimits({10.0f, 2e6f});
    EXPECT_TRUE(hinge.GetUseLimits());
    EXPECT_TRUE(revolute.IsLimitEnabled());
    EXPECT_EQ(hinge.GetLimits().m_UpperAngle, 1e6f);
    EXPECT_FLOAT_EQ(revolute.GetLowerLimit(), 10.0f * kDegreesToRadians2D);
}

TEST_F(Joint2DTest, SliderMovesAlongItsAxisInBodyA)
{
    const struct
    {
        float angle;     // the slider's, degrees
        float turnA;     // body A's, radians
        Vector2f along;  // the world direction B may move in
    } cases[] = {{0.0f, 0.0f, {1.0f, 0.0f}},
                 {90.0f, 0.0f, {0.0f, 1.0f}},
                 {0.0f, 0.5f * float(M_PI), {0.0f, 1.0f}},
                 {45.0f, 0.0f, {0.70710678f, 0.70710678f}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        Rigidbody2D& a = NewBody(Vector3f(0.0f, 0.0f, 0.0f));
        // A kinematic body A is not moved by the joint, so the axis keeps its direction in the
        // world while B slides along it.
        a.SetIsKinematic(true);
        a.GetGameObject().GetTransform()->SetRotation(JointTestTurn(c.turnA));
        Rigidbody2D& b = NewFloatingBody(Vector3f(0.0f, 0.0f, 0.0f));
        SliderJoint2D& slider = AddJoint<SliderJoint2D>(a);
        // Set before SetConnectedBody, which makes the joint with body B and this angle, so no
        // ReCreate is needed.
        JointAccess::Angle(slider) = c.angle;
        slider.SetConnectedBody(&b);
        // The impulse lies along none of the axes tested, so each case has a part that the joint
        // must hold back and a part along the axis that must move the body.
        b.AddForce(Vector2f(2.0f, 1.0f), Rigidbody2D::kImpulse);
        Step(20);
        const Vector2f moved = b.GetPosition();
        // The cross product of the path with the unit axis, which is the distance from the axis;
        // the dot product two lines below is the distance along it. The latter must be positive,
        // so B moves forward on the axis.
        const float across = moved.x * c.along.y - moved.y * c.along.x;
        EXPECT_NEAR(across, 0.0f, 1e-3f);
        EXPECT_GT(moved.x * c.along.x + moved.y * c.along.y, 0.1f);
        auto& prismatic = *static_cast<b2PrismaticJoint*>(slider.GetBox2DJoint());
        // The axis is kept in A's own frame, so it depends on the slider's angle and not on A's
        // turn. In the third case it is still x there, although B moves along the world's y.
        EXPECT_NEAR(prismatic.GetLocalAxisA().x, std::cos(c.angle / kJointTestDegrees), 1e-6f);
    }

    // Limits and a motor in world units per second.
    Rigidbody2D& a = NewBody();
    a.SetIsKinematic(true);
    Rigidbody2D& b = NewFloatingBody(Vector3f(0.0f, 0.0f, 0.0f));
    SliderJoint2D& slider = AddJoint<SliderJoint2D>(a);
    JointAccess::UseMotor(slider) = true;
    JointAccess::Motor(slider) = {1.0f, 10000.0f};
    slider.SetConnectedBody(&b);
    Step(25);
    // 25 steps at 1 unit a second make 25 * 0.02 = 0.5.
    EXPECT_NEAR(b.GetPosition().x, 0.5f, 0.02f);
    JointAccess::UseLimits(slider) = true;
    // The translation is counted from where the anchors meet and not from where the joint is made
    // anew. B stands at 0.5 at this point and so stops at 0.75, not at 1.25; without the limit it
    // would get to 1.5.
    JointAccess::Limits(slider) = {0.0f, 0.75f};
    slider.ReCreate(false);
    Step(50);
    EXPECT_NEAR(b.GetPosition().x, 0.75f, 0.02f);
}

TEST_F(Joint2DTest, WheelNeedsAConnectedBodyAndTurnsIt)
{
    // Without a connected body: no joint, and the body falls as a free one.
    Rigidbody2D& free = NewBody(Vector3f(5.0f, 0.0f, 0.0f));
    Rigidbody2D& lone = NewBody(Vector3f(0.0f, 0.0f, 0.0f));
    WheelJoint2D& unconnected = AddJoint<WheelJoint2D>(lone);
    EXPECT_EQ(unconnected.GetBox2DJoint(), nullptr);
    Step(10);
    // Exactly equal, as both bodies start at the same height and fall through the same steps; even
    // a weak joint to the world would show here.
    EXPECT_EQ(lone.GetPosition().y, free.GetPosition().y);

    // A car body with a wheel below it, the motor at 360 degrees a second.
    Rigidbody2D& car = NewFloatingBody(Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody2D& wheel = NewFloatingBody(Vector3f(0.0f, 4.0f, 0.0f));
    WheelJoint2D& joint = AddJoint<WheelJoint2D>(car);
    // A point 1 below the car's centre, which is the world point (0, 4), the centre of the wheel.
    // The connected anchor stays at the wheel's own origin, so the two coincide.
    joint.SetAnchor(Vector2f(0.0f, -1.0f));
    JointAccess::UseMotor(joint) = true;
    JointAccess::Motor(joint) = {360.0f, 10000.0f};
    // Makes the Box2D joint, now that there is a connected body, with the motor values written
    // above. They have to be set before this line, since no ReCreate follows.
    joint.SetConnectedBody(&wheel);
    auto& box2d = *static_cast<b2WheelJoint*>(joint.GetBox2DJoint());
    // The default suspension angle of 90 is body A's y axis.
    EXPECT_NEAR(box2d.GetLocalAxisA().x, 0.0f, 1e-6f);
    EXPECT_NEAR(box2d.GetLocalAxisA().y, 1.0f, 1e-6f);
    // The default suspension frequency of 2 must reach Box2D as a stiffness above 0, which makes
    // the joint springy along its axis.
    EXPECT_GT(box2d.GetStiffness(), 0.0f);
    Step(50);
    // One second at 360 degrees a second is one full turn. The car turns too, against the wheel,
    // so the turn is measured between them, and the unwrapped body angles keep it from reading as
    // 0.
    EXPECT_NEAR(BodyAngleDegrees(wheel) - BodyAngleDegrees(car), 360.0f, 2.0f);
}
}  // namespace
