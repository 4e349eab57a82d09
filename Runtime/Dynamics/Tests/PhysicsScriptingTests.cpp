// The internal calls of 3D physics, reached by name through the runtime's
// internal-call table as a script's managed methods reach them.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicsScripting.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Scripting/InternalCall.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace physicsscriptingtest
{
namespace
{
using namespace dynamicstest;
using TavixEngine::Bounds;
using TavixEngine::Quaternion;
using TavixEngine::RaycastHit;
using TavixEngine::Vector3;
using ManagedCollider = TavixEngine::Collider;
using ManagedComponent = TavixEngine::Component;

// Looks up internal calls by their registered names, casts them to function pointers and calls
// them with script objects, then checks the out parameters, the engine components and the kit's
// shapes and joints. Bound does the lookup and relies on the registration in the fixture's SetUp,
// while the fixture's helpers turn components into the managed pointers the calls take. Vectors,
// rays and hits travel by non-const reference, so they are named locals in the tests. Where motion
// is tested, the change is applied first and read back after SimulateFixedStep has run.
constexpr float kStep = 0.02f;
// -1 sets all 32 bits of the mask.
constexpr int kAllLayers = -1;

using RaycastCall = bool (*)(Vector3&, Vector3&, RaycastHit&, float, int32_t);
using CapsuleCastCall = bool (*)(Vector3&, Vector3&, float, Vector3&, RaycastHit&, float, int32_t);
using RaycastAllCall = System::Array* (*)(Vector3&, Vector3&, float, int32_t);
using ColliderRaycastCall = bool (*)(ManagedCollider*, TavixEngine::Ray&, RaycastHit&, float);

// The function registered under the name, as a script's first call binds it.
template <class Function>
Function Bound(const char* name)
{
    // The cast to Function is unchecked, so the type given by the caller must match the registered
    // function exactly. An unknown name is reported by the EXPECT, but the caller still receives
    // the null pointer.
    const void* function = ResolveInternalCall(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Function>(const_cast<void*>(function));
}

class PhysicsScriptingTest : public PhysicsObjectsTest
{
protected:
    void SetUp() override { RegisterPhysicsInternalCalls(); }

    // The cast is static, so the managed type named by the caller has to suit the object passed
    // in.
    template <class Managed>
    static Managed* ScriptObject(Object& object)
    {
        return static_cast<Managed*>(GetOrCreateScriptingObject(&object));
    }
    ManagedCollider* ColliderObject(GameObject& gameObject)
    {
        return ScriptObject<ManagedCollider>(Get<Collider>(gameObject));
    }
    // Bodies, and the joint further down, are handled as plain components, the type the function
    // signatures in these tests use for them.
    ManagedComponent* BodyObject(GameObject& gameObject)
    {
        return ScriptObject<ManagedComponent>(Get<Rigidbody>(gameObject));
    }
    // A hit whose collider field holds something, so that clearing shows.
    RaycastHit StaleHit(GameObject& gameObject)
    {
        RaycastHit hit{};
        hit.m_Collider = ColliderObject(gameObject);
        return hit;
    }
};

// A cast's direction is normalised: its length neither shortens nor lengthens
// the distance, and a direction of (almost) no length misses without a query.
TEST_F(PhysicsScriptingTest, SingleHitCastsNormaliseTheDirectionAndClearTheHit)
{
    GameObject& target = Make("Target", Vector3f(0, 0, 5));
    const auto raycast = Bound<RaycastCall>("TavixEngine.Physics::INTERNAL_CALL_Internal_Raycast");
    const auto capsule =
        Bound<CapsuleCastCall>("TavixEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast");
    struct Case
    {
        Vector3 direction;
        float distance;
        bool hits;
    };
    // The target's face is at 4.5. Direction 10 with distance 4 must miss, although 10 times 4
    // would reach it; direction 0.5 with distance 4.6 must hit, although half of 4.6 would fall
    // short. A length of 1e-5 counts as no direction at all.
    const Case cases[] = {
        {{0, 0, 0}, 100.0f, false}, {{0, 0, 1e-5f}, 100.0f, false}, {{0, 0, 10}, 100.0f, true},
        {{0, 0, 10}, 4.0f, false},  {{0, 0, 0.5f}, 4.6f, true},     {{0, 0, -1}, 100.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "direction z " << c.direction.z << ", distance " << c.distance);
        // Local copies, because the calls take non-const references and the row is const.
        Vector3 origin{0, 0, 0};
        Vector3 direction = c.direction;
        RaycastHit hit = StaleHit(target);
        EXPECT_EQ(raycast(origin, direction, hit, c.distance, kAllLayers), c.hits);
        // On a miss the stale collider has to be replaced by null, or a script would see the
        // previous hit.
        EXPECT_EQ(hit.m_Collider, c.hits ? ColliderObject(target) : nullptr);
        if (c.hits)
        {
            EXPECT_NEAR(hit.m_Distance, 4.5f, 1e-3f);
            EXPECT_NEAR(hit.m_Point.z, 4.5f, 1e-3f);
            EXPECT_NEAR(hit.m_Normal.z, -1.0f, 1e-3f);
            // A box hit carries no face index, which is reported as -1.
            EXPECT_EQ(hit.m_FaceID, -1);
        }
        // The capsule runs from y 0 to 0.2 with radius 0.1, so its front is already at z 0.1 and
        // needs 4.4 to touch the target. That lies between the distances 4 and 4.6 used above, so
        // the rows give the same answers as for the ray.
        Vector3 second{0, 0.2f, 0};
        RaycastHit swept = StaleHit(target);
        EXPECT_EQ(capsule(origin, second, 0.1f, direction, swept, c.distance, kAllLayers), c.hits);
        EXPECT_EQ(swept.m_Collider, c.hits ? ColliderObject(target) : nullptr);
    }
}

TEST_F(PhysicsScriptingTest, RaycastAllGivesAnArrayOfScriptHitsAndAnEmptyOneForNoDirection)
{
    GameObject& near = Make("Near", Vector3f(0, 0, 3));
    GameObject& far = Make("Far", Vector3f(0, 0, 8));
    const auto all = Bound<RaycastAllCall>("TavixEngine.Physics::INTERNAL_CALL_RaycastAll");
    Vector3 origin{0, 0, 0};
    Vector3 none{0, 0, 0};
    System::Array* empty = all(origin, none, 100.0f, kAllLayers);
    // A cast without a direction still gives an array, of length 0, so a script can loop over the
    // result without testing for null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ScriptingArrayLength(empty), 0);

    Vector3 forward{0, 0, 4};
    System::Array* hits = all(origin, forward, 100.0f, kAllLayers);
    ASSERT_NE(hits, nullptr);
    // An ASSERT, since the loop below reads two elements by address.
    ASSERT_EQ(ScriptingArrayLength(hits), 2);
    std::set<std::pair<ManagedCollider*, int>> found;
    for (int32_t i = 0; i < 2; ++i)
    {
        // The array holds the hit structures themselves and not references, so the element size
        // passed in must be the size of RaycastHit.
        const auto& hit = *static_cast<RaycastHit*>(
            ScriptingArrayElementAddress(hits, int32_t(sizeof(RaycastHit)), i));
        // Distances are kept as whole tenths, 2.5 as 25, so they can be compared exactly. The set
        // makes the comparison independent of the order in which the hits come.
        found.insert({hit.m_Collider, int(std::lround(hit.m_Distance * 10))});
    }
    const std::set<std::pair<ManagedCollider*, int>> expected = {{ColliderObject(near), 25},
                                                                 {ColliderObject(far), 75}};
    EXPECT_EQ(found, expected);
    // The distance still bounds the hits.
    EXPECT_EQ(ScriptingArrayLength(all(origin, forward, 5.0f, kAllLayers)), 1);
}

// The collider's own cast hands back the script object it was called on.
TEST_F(PhysicsScriptingTest, AColliderCastStoresTheColliderItWasCalledOn)
{
    GameObject& box = Make("Box", Vector3f(0, 0, 5));
    Make("InFront", Vector3f(0, 0, 2));
    const auto cast =
        Bound<ColliderRaycastCall>("TavixEngine.Collider::INTERNAL_CALL_Internal_Raycast");
    ManagedCollider* self = ColliderObject(box);
    TavixEngine::Ray ray{{0, 0, 0}, {0, 0, 1}};
    RaycastHit hit{};
    ASSERT_TRUE(cast(self, ray, hit, 100.0f));
    EXPECT_EQ(hit.m_Collider, self);
    // 4.5 is the face of the box itself; the box in front would have given 1.5.
    EXPECT_NEAR(hit.m_Distance, 4.5f, 1e-3f);
    TavixEngine::Ray away{{0, 0, 0}, {0, 0, -1}};
    // Filled in again so that the miss below can be seen to clear it.
    hit.m_Collider = self;
    EXPECT_FALSE(cast(self, away, hit, 100.0f));
    EXPECT_EQ(hit.m_Collider, nullptr);
}

TEST_F(PhysicsScriptingTest, BodyGettersReadTheActorExceptTheKinematicFlag)
{
    GameObject& body = Make("Body", Vector3f(0, 2, 0), {"BoxCollider", "Rigidbody"});
    ManagedComponent* self = BodyObject(body);
    // A mass of zero is not kept: it is raised to 1e-7, which the getter then returns.
    Bound<void (*)(ManagedComponent*, float)>("TavixEngine.Rigidbody::set_mass")(self, 0.0f);
    EXPECT_FLOAT_EQ(Bound<float (*)(ManagedComponent*)>("TavixEngine.Rigidbody::get_mass")(self),
                    1e-7f);
    Bound<void (*)(ManagedComponent*, bool)>("TavixEngine.Rigidbody::set_useGravity")(self, false);
    EXPECT_FALSE(Bound<bool (*)(ManagedComponent*)>("TavixEngine.Rigidbody::get_useGravity")(self));

    Bound<void (*)(ManagedComponent*, bool)>("TavixEngine.Rigidbody::set_isKinematic")(self, true);
    EXPECT_TRUE(Bound<bool (*)(ManagedComponent*)>("TavixEngine.Rigidbody::get_isKinematic")(self));
}

TEST_F(PhysicsScriptingTest, BodyMovesAndVelocityReachTheActor)
{
    GameObject& body = Make("Body", Vector3f(0, 0, 0), {"BoxCollider", "Rigidbody"});
    ManagedComponent* self = BodyObject(body);
    // Gravity is switched off so that the velocity alone moves the body.
    Bound<void (*)(ManagedComponent*, bool)>("TavixEngine.Rigidbody::set_useGravity")(self, false);
    Vector3 velocity{2, 0, 0};
    Bound<void (*)(ManagedComponent*, Vector3&)>("TavixEngine.Rigidbody::INTERNAL_set_velocity")(
        self, velocity);
    m_Manager->SimulateFixedStep(kStep);
    Vector3 position{};
    Bound<void (*)(ManagedComponent*, Vector3&)>("TavixEngine.Rigidbody::INTERNAL_get_position")(
        self, position);
    // One step of 0.02 seconds at 2 units per second moves the body by 0.04.
    EXPECT_NEAR(position.x, 2 * kStep, 1e-4f);

    // The body is made kinematic before the moves, so that the next step takes it straight to the
    // target pose and neither forces nor its earlier velocity change the outcome.
    Bound<void (*)(ManagedComponent*, bool)>("TavixEngine.Rigidbody::set_isKinematic")(self, true);
    Vector3 target{1, 2, 3};
    Bound<void (*)(ManagedComponent*, Vector3&)>(
        "TavixEngine.Rigidbody::INTERNAL_CALL_MovePosition")(self, target);
    // A quarter turn about the y axis: the sine and the cosine of 45 degrees, in y and w.
    Quaternion turn{0, 0.70710677f, 0, 0.70710677f};
    Bound<void (*)(ManagedComponent*, Quaternion&)>(
        "TavixEngine.Rigidbody::INTERNAL_CALL_MoveRotation")(self, turn);
    // The moves set a target that the body reaches during a step, so the pose is read after this
    // call.
    m_Manager->SimulateFixedStep(kStep);
    Bound<void (*)(ManagedComponent*, Vector3&)>("TavixEngine.Rigidbody::INTERNAL_get_position")(
        self, position);
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(position.y, 2.0f, 1e-4f);
    EXPECT_NEAR(position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(Get<Rigidbody>(body).GetRotation().y, 0.70710677f, 1e-4f);
}

TEST_F(PhysicsScriptingTest, ColliderValuesGoThroughTheirSetters)
{
    GameObject& box = Make("Box", Vector3f(0, 0, 0));
    GameObject& ball = Make("Ball", Vector3f(10, 0, 0), {"SphereCollider"});
    ManagedCollider* self = ColliderObject(box);
    Vector3 center{0, 1, 0};
    Vector3 size{2, 4, 2};
    Bound<void (*)(ManagedCollider*, Vector3&)>("TavixEngine.BoxCollider::INTERNAL_set_center")(
        self, center);
    Bound<void (*)(ManagedCollider*, Vector3&)>("TavixEngine.BoxCollider::INTERNAL_set_size")(self,
                                                                                              size);
    Vector3 readCenter{};
    Bound<void (*)(ManagedCollider*, Vector3&)>("TavixEngine.BoxCollider::INTERNAL_get_center")(
        self, readCenter);
    EXPECT_EQ(readCenter.y, 1.0f);
    Bounds bounds{};
    Bound<void (*)(ManagedCollider*, Bounds&)>("TavixEngine.Collider::INTERNAL_get_bounds")(self,
                                                                                            bounds);
    // With the object at the origin, centre y 1 and size y 4 give bounds centred at 1 that reach 2
    // up and down, which shows that both setters took effect on the shape.
    EXPECT_NEAR(bounds.m_Center.y, 1.0f, 1e-3f);
    EXPECT_NEAR(bounds.m_Extents.y, 2.0f, 0.05f);

    Bound<void (*)(ManagedCollider*, float)>("TavixEngine.SphereCollider::set_radius")(
        ColliderObject(ball), 3.0f);
    EXPECT_EQ(Get<SphereCollider>(ball).GetRadius(), 3.0f);

    Bound<void (*)(ManagedCollider*, bool)>("TavixEngine.Collider::set_enabled")(self, false);
    EXPECT_FALSE(Get<Collider>(box).GetEnabled());
    // Disabling takes the shape away as well as clearing the flag, so a shape pointer fetched
    // earlier must not be used after this.
    EXPECT_EQ(Get<Collider>(box).GetShape(), nullptr);
}

// A null or destroyed script object raises System.NullReferenceException
// with an empty message, and nothing runs.
TEST_F(PhysicsScriptingTest, ADestroyedOrNullObjectRaisesNullReference)
{
    GameObject& box = Make("Box", Vector3f(0, 0, 0));
    GameObject& other = Make("Other", Vector3f(0, 3, 0));
    // Fetched before the destruction, because the test needs a script object that has outlived its
    // engine object.
    ManagedCollider* gone = ColliderObject(box);
    DestroyObjectImmediate(&Get<Collider>(box));
    const auto setEnabled =
        Bound<void (*)(ManagedCollider*, bool)>("TavixEngine.Collider::set_enabled");
    const auto ignore = Bound<void (*)(ManagedCollider*, ManagedCollider*, bool)>(
        "TavixEngine.Physics::IgnoreCollision");
    // Both parts are compared, the exception's name without its namespace and the empty message.
    const auto expected = std::pair<std::string, std::string>{"NullReferenceException", ""};
    EXPECT_EQ(ScriptingAPITests::ThrownWithMessage([&] { setEnabled(gone, true); }), expected);
    EXPECT_EQ(ScriptingAPITests::ThrownWithMessage([&] { setEnabled(nullptr, true); }), expected);
    EXPECT_EQ(
        ScriptingAPITests::ThrownWithMessage([&] { ignore(ColliderObject(other), gone, true); }),
        expected);
    // Both colliders have to be checked before anything is changed: the valid first one must not
    // be left with an entry for the destroyed second one.
    EXPECT_TRUE(Get<Collider>(other).GetIgnoredCollisions().empty());
}

TEST_F(PhysicsScriptingTest, IgnoredCollidersLetAFallingBoxPassThroughTheFloor)
{
    for (const bool ignored : {false, true})
    {
        SCOPED_TRACE(ignored ? "ignored" : "colliding");
        GameObject& floor = Make("Floor", Vector3f(0, 0, 0));
        // The floor is 1 thick and centred at y 0, so its top is at 0.5. A falling box with a half
        // height of 0.5 comes to rest with its centre at 1.
        Get<BoxCollider>(floor).SetSize(Vector3f(10, 1, 10));
        GameObject& box = Make("Falling", Vector3f(0, 2, 0), {"BoxCollider", "Rigidbody"});
        // The pair is set before the first step, so no contact between the two exists yet.
        if (ignored)
            Bound<void (*)(ManagedCollider*, ManagedCollider*, bool)>(
                "TavixEngine.Physics::IgnoreCollision")(ColliderObject(floor), ColliderObject(box),
                                                        true);
        // 75 steps of 0.02 seconds make 1.5 seconds, enough for the box to settle on the floor or
        // to fall well below it.
        for (int step = 0; step < 75; ++step)
            m_Manager->SimulateFixedStep(kStep);
        const float y = Get<Rigidbody>(box).GetPosition().y;
        if (ignored)
            EXPECT_LT(y, -2.0f);
        else
            EXPECT_NEAR(y, 1.0f, 0.1f);
        // The first round's floor has to go before the second round, where it would catch the box
        // that should fall through. The fixture's list is cleared so that it keeps no entries for
        // the destroyed objects.
        DestroyObjectImmediate(&floor);
        DestroyObjectImmediate(&box);
        m_Objects.clear();
    }
}

// The joints' calls: the connected body by its script object (null detaches
// without raising), the axis and connected anchor, collision, and the hinge's limits.
TEST_F(PhysicsScriptingTest, JointCallsReachTheJointAndItsKitJoint)
{
    GameObject& door = Make("Door", Vector3f(0, 0, 0), {"BoxCollider", "Rigidbody", "HingeJoint"});
    GameObject& frame = Make("Frame", Vector3f(2, 0, 0), {"BoxCollider", "Rigidbody"});
    HingeJoint& hinge = Get<HingeJoint>(door);
    ManagedComponent* self = ScriptObject<ManagedComponent>(hinge);
    using BodyGetter = ManagedComponent* (*)(ManagedComponent*);
    using BodySetter = void (*)(ManagedComponent*, ManagedComponent*);
    using VectorCall = void (*)(ManagedComponent*, Vector3&);
    using FlagCall = void (*)(ManagedComponent*, bool);
    Bound<BodySetter>("TavixEngine.Joint::set_connectedBody")(self, BodyObject(frame));
    // The setter is checked in the engine component first, so that a getter and setter which agree
    // only with each other would not pass.
    EXPECT_EQ(hinge.GetConnectedBody().Deref(), &Get<Rigidbody>(frame));
    EXPECT_EQ(Bound<BodyGetter>("TavixEngine.Joint::get_connectedBody")(self), BodyObject(frame));
    // Null is a valid value for the body, unlike a null joint, which raises at the end of the
    // test.
    Bound<BodySetter>("TavixEngine.Joint::set_connectedBody")(self, nullptr);
    EXPECT_TRUE(hinge.GetConnectedBody().IsNull());
    EXPECT_EQ(Bound<BodyGetter>("TavixEngine.Joint::get_connectedBody")(self), nullptr);

    Vector3 axis{0, 0, 1};
    Bound<VectorCall>("TavixEngine.Joint::INTERNAL_set_axis")(self, axis);
    EXPECT_EQ(hinge.GetAxis(), Vector3f(0, 0, 1));
    Bound<FlagCall>("TavixEngine.HingeJoint::set_useLimits")(self, true);
    // The flag is read from the kit's joint, so it has to be passed on at once and not merely
    // stored in the component.
    EXPECT_NE(static_cast<physics3d::RevoluteJoint*>(hinge.GetKitJoint())->getRevoluteJointFlags() &
                  physics3d::kRevoluteLimitEnabled,
              0);
    TavixEngine::JointLimits limits{-30, 60, 0, 0.2f, 0};
    Bound<void (*)(ManagedComponent*, TavixEngine::JointLimits&)>(
        "TavixEngine.HingeJoint::INTERNAL_set_limits")(self, limits);
    // The kit's joint measures in radians and turns the other way, so its upper limit comes from
    // the negated lower one: -30 degrees becomes 30, or 0.5235988. The 60 given as the maximum
    // would be about 1.047.
    EXPECT_FLOAT_EQ(static_cast<physics3d::RevoluteJoint*>(hinge.GetKitJoint())->getLimit().upper,
                    0.5235988f);
    Bound<FlagCall>("TavixEngine.Joint::set_enableCollision")(self, true);
    EXPECT_TRUE(hinge.GetEnableCollision());

    // With automatic configuration on, the joint would work out this anchor itself, so it is
    // turned off before the anchor is set.
    hinge.SetAutoConfigureConnectedAnchor(false);
    Vector3 anchor{1, 2, 3};
    Bound<VectorCall>("TavixEngine.Joint::INTERNAL_set_connectedAnchor")(self, anchor);
    Vector3 read{};
    Bound<VectorCall>("TavixEngine.Joint::INTERNAL_get_connectedAnchor")(self, read);
    EXPECT_EQ(read.y, 2.0f);

    const auto expected = std::pair<std::string, std::string>{"NullReferenceException", ""};
    // Both arguments are null. Since a null body alone is accepted above, the exception can only
    // come from the null joint.
    EXPECT_EQ(ScriptingAPITests::ThrownWithMessage(
                  [&]
                  { Bound<BodySetter>("TavixEngine.Joint::set_connectedBody")(nullptr, nullptr); }),
              expected);
}
}  // namespace
}  // namespace physicsscriptingtest
