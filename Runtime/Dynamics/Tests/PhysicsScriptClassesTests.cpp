// The managed 3D physics classes over the engine's 3D world: the overloads'
// default distance and layers, sphere casts as capsule casts of one point,
// the getters' zero records and the members reaching the engine.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsScriptClasses.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace physicsscriptclasses
{
namespace
{
using namespace dynamicstest;
namespace TE = TavixEngine;
using TE::Ray;
using TE::RaycastHit;
using TE::Vector3;

// Calls the managed physics classes as a script would and compares the results with the engine
// objects behind them. A test builds game objects with Make, gets their managed counterparts
// through ScriptObject, sets a value on one side and reads it back there or on the other. Cast
// overloads are checked by giving the short and the long form the same input and comparing the hit
// records byte by byte. The internal calls must be registered before a managed method is used,
// which the fixture's SetUp does.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares raw bytes, so padding counts too. Callers have to start both records from empty braces,
// or unused bytes could differ between equal hits.
bool SameHit(const RaycastHit& a, const RaycastHit& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Sets the fields directly, which lets a caller put in a direction of another length afterwards.
Ray RayAlongZ(float x)
{
    Ray ray{};
    ray.m_Origin = Vector3{x, 0, 0};
    ray.m_Direction = Vector3{0, 0, 1};
    return ray;
}

class PhysicsScriptClassesTest : public PhysicsObjectsTest
{
protected:
    void SetUp() override { RegisterPhysicsInternalCalls(); }

    // The cast is unchecked: the caller has to name a managed class that fits the engine class,
    // such as TE::Collider with Collider.
    template <class Managed, class Engine>
    Managed* ScriptObject(GameObject& gameObject)
    {
        return static_cast<Managed*>(GetOrCreateScriptingObject(&Get<Engine>(gameObject)));
    }
};

// A box on layer 0 and one on layer 2 straight ahead: the two-argument ray
// is the four-argument one with no limit and every layer but 2.
TEST_F(PhysicsScriptClassesTest, ARayWithoutLimitsSkipsLayerTwo)
{
    GameObject& seen = Make("Seen", Vector3f(0, 0, 5));
    GameObject& hidden = Make("Hidden", Vector3f(3, 0, 5));
    hidden.SetLayer(2);
    struct Case
    {
        const char* name;
        float x;
        bool hits;
    };
    const Case cases[] = {{"layer 0", 0, true}, {"layer 2", 3, false}, {"nothing", 6, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RaycastHit shortHit{}, longHit{};
        EXPECT_EQ(TE::Physics::Raycast(RayAlongZ(c.x), shortHit), c.hits);
        // -5 has every bit set except bit 2, so it is the mask of all layers but layer 2.
        EXPECT_EQ(TE::Physics::Raycast(RayAlongZ(c.x), longHit, kInf, -5), c.hits);
        // Holds for misses as well, where both records have to be equally empty.
        EXPECT_TRUE(SameHit(shortHit, longHit));
        EXPECT_EQ(shortHit.get_collider() != nullptr, c.hits);
    }
    RaycastHit hit{};
    ASSERT_TRUE(TE::Physics::Raycast(RayAlongZ(0), hit));
    EXPECT_EQ(hit.get_collider(), (ScriptObject<TE::Collider, Collider>(seen)));
    // The box is centred at z 5 and its near face lies half a unit closer, at 4.5.
    EXPECT_NEAR(hit.get_distance(), 4.5f, 1e-3f);
    EXPECT_NEAR(hit.get_point().z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.get_normal().z, -1.0f, 1e-3f);
    // Every layer asked for: the hidden box is hit.
    EXPECT_TRUE(TE::Physics::Raycast(RayAlongZ(3), hit, kInf, -1));
    // The ray keeps its direction's length: a long direction still travels units.
    Ray longer = RayAlongZ(0);
    longer.m_Direction = Vector3{0, 0, 10};
    // The face is 4.5 away. If the direction's length of 10 scaled the limit of 4, the ray would
    // reach 40 units and hit.
    EXPECT_FALSE(TE::Physics::Raycast(longer, hit, 4.0f, -1));
    EXPECT_EQ(TE::Physics::RaycastAll(RayAlongZ(0), kInf, -1)->get_Length(), 1);
}

TEST_F(PhysicsScriptClassesTest, ASphereCastIsACapsuleCastOfOnePoint)
{
    Make("Target", Vector3f(0.8f, 0, 5));
    const Vector3 origin{0, 0, 0}, direction{0, 0, 1};
    for (float radius : {0.1f, 0.5f})
    {
        SCOPED_TRACE(radius);
        RaycastHit sphere{}, capsule{}, byRay{};
        const bool hits = TE::Physics::SphereCast(origin, radius, direction, sphere, 20, -1);
        EXPECT_EQ(
            TE::Physics::Internal_CapsuleCast(origin, origin, radius, direction, capsule, 20, -1),
            hits);
        EXPECT_EQ(TE::Physics::SphereCast(RayAlongZ(0), radius, byRay, 20, -1), hits);
        // The target's centre is at x 0.8 and its near side at 0.3. A sphere of radius 0.1 passes
        // beside it, one of 0.5 touches it.
        EXPECT_EQ(hits, radius > 0.3f);
        EXPECT_TRUE(SameHit(sphere, capsule));
        EXPECT_TRUE(SameHit(sphere, byRay));
    }
}

TEST_F(PhysicsScriptClassesTest, IgnoringWithTwoCollidersIgnoresThePair)
{
    GameObject& a = Make("A", Vector3f(0, 0, 0));
    GameObject& b = Make("B", Vector3f(5, 0, 0));
    // Without a third argument the pair becomes ignored; passing false below makes it collide
    // again.
    TE::Physics::IgnoreCollision(ScriptObject<TE::Collider, Collider>(a),
                                 ScriptObject<TE::Collider, Collider>(b));
    EXPECT_TRUE(Get<Collider>(a).IsIgnoringCollision(&Get<Collider>(b)));
    TE::Physics::IgnoreCollision(ScriptObject<TE::Collider, Collider>(a),
                                 ScriptObject<TE::Collider, Collider>(b), false);
    EXPECT_FALSE(Get<Collider>(a).IsIgnoringCollision(&Get<Collider>(b)));
}

// The getters read zeroed records: a destroyed object's getter raises before
// the engine writes, and the collider's own ray cast looks at it alone.
TEST_F(PhysicsScriptClassesTest, GettersAndMembersReachTheEngine)
{
    GameObject& box = Make("Box", Vector3f(0, 0, 5), {"BoxCollider", "Rigidbody"});
    auto* body = ScriptObject<TE::Rigidbody, Rigidbody>(box);
    auto* collider = ScriptObject<TE::BoxCollider, BoxCollider>(box);
    body->set_mass(3.0f);
    EXPECT_FLOAT_EQ(body->get_mass(), 3.0f);
    body->set_useGravity(false);
    EXPECT_FALSE(body->get_useGravity());
    body->set_isKinematic(true);
    EXPECT_TRUE(body->get_isKinematic());
    body->set_constraints(TE::RigidbodyConstraints::FreezePositionX);
    // Read from the engine component, so the number behind the enum value is checked along with
    // the call.
    EXPECT_EQ(Get<Rigidbody>(box).GetConstraints(), 2);
    EXPECT_FLOAT_EQ(body->get_position().z, 5.0f);

    collider->set_center(Vector3{0, 1, 0});
    EXPECT_FLOAT_EQ(collider->get_center().y, 1.0f);
    collider->set_size(Vector3{2, 2, 2});
    const TE::Bounds bounds = collider->get_bounds();
    EXPECT_FLOAT_EQ(bounds.m_Extents.x, 1.0f);

    // The collider's own cast passes the box in front of it.
    Make("InFront", Vector3f(0, 0, 2));
    RaycastHit hit{};
    // With centre (0, 1, 0) and size 2 the box spans z 4 to 6, hence the distance of 4. It also
    // spans y 0 to 2, so the ray at y 0 runs along its lower face, and a higher centre would make
    // it miss.
    EXPECT_TRUE(collider->Raycast(RayAlongZ(0), hit, 100));
    EXPECT_EQ(hit.get_collider(), collider);
    EXPECT_NEAR(hit.get_distance(), 4.0f, 1e-3f);

    GameObject& jointed = Make("Jointed", Vector3f(0, 3, 0), {"Rigidbody", "HingeJoint"});
    auto* joint = ScriptObject<TE::HingeJoint, HingeJoint>(jointed);
    EXPECT_EQ(joint->get_connectedBody(), nullptr);
    joint->set_connectedBody(body);
    EXPECT_EQ(joint->get_connectedBody(), body);
    // Turned off first, so that the joint keeps the given anchor instead of working out its own.
    Get<HingeJoint>(jointed).SetAutoConfigureConnectedAnchor(false);
    joint->set_connectedAnchor(Vector3{0, 2, 0});
    EXPECT_FLOAT_EQ(joint->get_connectedAnchor().y, 2.0f);
    TE::JointLimits limits{};
    limits.set_min(-30);
    limits.set_max(45);
    joint->set_limits(limits);
    joint->set_useLimits(true);
    // The engine component holds the limits in the same numbers the script passed, with no
    // conversion at this level.
    EXPECT_FLOAT_EQ(Get<HingeJoint>(jointed).GetLimits().min, -30.0f);
    EXPECT_FLOAT_EQ(Get<HingeJoint>(jointed).GetLimits().max, 45.0f);
}
}  // namespace
}  // namespace physicsscriptclasses
