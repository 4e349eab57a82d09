// The internal calls of 2D physics, reached by their managed signatures
// through the runtime's internal-call table as a script's first call binds
// them, with the script objects of the engine's components.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DScripting.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"
#include "Runtime/Scripting/InternalCall.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace physics2dscriptingtest
{
namespace
{
using TavixEngine::Component;
using TavixEngine::JointAngleLimits2D;
using TavixEngine::RaycastHit2D;
using TavixEngine::Vector2;
using Points = System::ArrayOf<Vector2>;

// Used both for rays without an end and for a depth range without bounds.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The function bound under the whole managed signature.
template <class Function>
Function Bound(const char* signature)
{
    // The table is asked for the complete string, with declaring class, method name and parameter
    // types. A failed lookup is reported together with the signature that was asked for.
    const void* function = ResolveInternalCall(signature);
    EXPECT_NE(function, nullptr) << signature;
    // The address comes back untyped, so nothing checks that Function fits the signature. The
    // aliases below have to be kept in step by hand: an instance call takes its object as the
    // first argument, and a managed reference arrives as a C++ reference.
    return reinterpret_cast<Function>(const_cast<void*>(function));
}

using RaycastCall = void (*)(Vector2&, Vector2&, float, int32_t, float, float, RaycastHit2D&);
using RaycastAllCall = System::Array* (*)(Vector2&, Vector2&, float, int32_t, float, float);
using CircleCastCall = void (*)(Vector2&, float, Vector2&, float, int32_t, float, float,
                                RaycastHit2D&);
using FloatSetter = void (*)(Component*, float);
using FlagSetter = void (*)(Component*, bool);
using VectorCall = void (*)(Component*, Vector2&);
using ComponentGetter = Component* (*)(Component*);
using PointsGetter = Points* (*)(Component*);
using PointsSetter = void (*)(Component*, Points*);
using PathSetter = void (*)(Component*, int32_t, Points*);

// The adjacent literals join into a single string with no blank after the commas. Lookup is by the
// exact text, so a space added while reformatting would name a different call.
const char* const kRaycast =
    "TavixEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(TavixEngine.Vector2&,"
    "TavixEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single,"
    "TavixEngine.RaycastHit2D&)";
const char* const kRaycastAll =
    "TavixEngine.Physics2D::INTERNAL_CALL_RaycastAll(TavixEngine.Vector2&,TavixEngine.Vector2&,"
    "System.Single,System.Int32,System.Single,System.Single)";
const char* const kCircleCast =
    "TavixEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast(TavixEngine.Vector2&,System.Single,"
    "TavixEngine.Vector2&,System.Single,System.Int32,System.Single,System.Single,"
    "TavixEngine.RaycastHit2D&)";
// This one takes its arguments as they are, with no vector by reference.
const char* const kIgnore = "TavixEngine.Physics2D::IgnoreCollision(TavixEngine.Collider2D,"
                            "TavixEngine.Collider2D,System.Boolean)";
const char* const kGetPoints = "TavixEngine.PolygonCollider2D::get_points()";
const char* const kSetPoints = "TavixEngine.PolygonCollider2D::set_points(TavixEngine.Vector2[])";
const char* const kSetPath =
    "TavixEngine.PolygonCollider2D::SetPath(System.Int32,TavixEngine.Vector2[])";
const char* const kSetConnectedBody =
    "TavixEngine.Joint2D::set_connectedBody(TavixEngine.Rigidbody2D)";
const char* const kGetConnectedBody = "TavixEngine.Joint2D::get_connectedBody()";

// The tests play the managed side: they fetch a component's script object, pass it to a bound
// call, and then look at the engine component or at the record the call filled.
class Physics2DScriptingTest : public Physics2DScene
{
protected:
    template <class T>
    static T& Add(GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr));
    }
    // Component is enough for all the calls, which take their object as that type. One engine
    // object keeps one script object, so results can be compared by pointer.
    static Component* Managed(Object& object)
    {
        return static_cast<Component*>(GetOrCreateScriptingObject(&object));
    }
    // A unit box on the ground body at the position.
    BoxCollider2D& NewBox(const Vector3f& position)
    {
        return Add<BoxCollider2D>(NewGameObject(position));
    }
    // A record whose fields all hold something, so that a change shows.
    static RaycastHit2D Stale()
    {
        // The sevens and the made-up collider address are values that a query in these tests would
        // not produce. The address is compared and never followed.
        RaycastHit2D hit;
        hit.castCentre = {7, 7};
        hit.point = {7, 7};
        hit.normal = {7, 7};
        hit.distance = 7;
        hit.fraction = 7;
        hit.collider = reinterpret_cast<Component*>(uintptr_t(0x7777));
        return hit;
    }
    // Comparing bytes covers every field, so a miss that wrote even one of them shows.
    static bool SameRecord(const RaycastHit2D& a, const RaycastHit2D& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    static Points* NewPoints(std::initializer_list<Vector2> points)
    {
        // The managed array is created at its final length, as it cannot grow, and is then filled
        // through its data pointer.
        Points* array = Points::New(int32_t(points.size()));
        std::copy(points.begin(), points.end(), array->Data());
        return array;
    }
};

// Every call answers to the exact signature with which the managed side binds it.
TEST_F(Physics2DScriptingTest, EveryCallIsBoundByItsManagedSignature)
{
    const char* const signatures[] = {
        kIgnore,
        kRaycast,
        kRaycastAll,
        kCircleCast,
        "TavixEngine.Rigidbody2D::INTERNAL_get_position(TavixEngine.Vector2&)",
        "TavixEngine.Rigidbody2D::get_mass()",
        "TavixEngine.Rigidbody2D::set_mass(System.Single)",
        "TavixEngine.Rigidbody2D::set_gravityScale(System.Single)",
        "TavixEngine.Rigidbody2D::set_isKinematic(System.Boolean)",
        "TavixEngine.Rigidbody2D::INTERNAL_CALL_AddForce(TavixEngine.Rigidbody2D,"
        "TavixEngine.Vector2&,TavixEngine.ForceMode2D)",
        "TavixEngine.Collider2D::set_isTrigger(System.Boolean)",
        "TavixEngine.Collider2D::INTERNAL_set_offset(TavixEngine.Vector2&)",
        "TavixEngine.Collider2D::get_attachedRigidbody()",
        "TavixEngine.CircleCollider2D::set_radius(System.Single)",
        "TavixEngine.BoxCollider2D::INTERNAL_set_size(TavixEngine.Vector2&)",
        kGetPoints,
        kSetPoints,
        kSetPath,
        kGetConnectedBody,
        kSetConnectedBody,
        "TavixEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor(TavixEngine.Vector2&)",
        "TavixEngine.HingeJoint2D::set_useLimits(System.Boolean)",
        "TavixEngine.HingeJoint2D::INTERNAL_set_limits(TavixEngine.JointAngleLimits2D&)",
    };
    // EXPECT and not ASSERT, so a single run names all the signatures that fail to resolve.
    for (const char* signature : signatures)
        EXPECT_NE(ResolveInternalCall(signature), nullptr) << signature;
}

// The value calls reach their engine values; a null or destroyed object
// raises System.NullReferenceException with an empty message instead.
TEST_F(Physics2DScriptingTest, ValueCallsReachTheEngineOrRaiseForAMissingObject)
{
    GameObject& gameObject = NewGameObject(Vector3f(1, 2, 0));
    Rigidbody2D& body = AddBody(gameObject);
    CircleCollider2D& circle = Add<CircleCollider2D>(gameObject);
    // This object has no rigidbody, which gives the attached-body case a collider whose answer
    // must be null.
    GameObject& other = NewGameObject(Vector3f(3, 0, 0));
    BoxCollider2D& box = Add<BoxCollider2D>(other);
    HingeJoint2D& hinge = Add<HingeJoint2D>(gameObject);
    // The call takes its script object as a parameter, so the same lambda can run with null, with
    // a living object and with a destroyed one. The check is separate because it reads the engine
    // component and is valid only while that is alive.
    struct Case
    {
        const char* name;
        Object* self;
        std::function<void(Component*)> call;
        std::function<void()> check;
    };
    // The cases share their components and run in this order, so later ones see what earlier ones
    // set. No step runs in between, hence the position case still finds the body at (1, 2).
    const Case cases[] = {
        {"mass", &body,
         [](Component* self)
         {
             Bound<FloatSetter>("TavixEngine.Rigidbody2D::set_mass(System.Single)")(self, 3.0f);
             EXPECT_EQ(Bound<float (*)(Component*)>("TavixEngine.Rigidbody2D::get_mass()")(self),
                       3.0f);
         },
         [&] { EXPECT_EQ(body.GetMass(), 3.0f); }},
        {"gravity scale", &body,
         [](Component* self) {
             Bound<FloatSetter>("TavixEngine.Rigidbody2D::set_gravityScale(System.Single)")(self,
                                                                                            0.5f);
         },
         [&] { EXPECT_EQ(body.GetGravityScale(), 0.5f); }},
        {"position", &body,
         [](Component* self)
         {
             // Cleared first, so the 1 and 2 expected below can come from nowhere but the call.
             Vector2 position{};
             Bound<VectorCall>(
                 "TavixEngine.Rigidbody2D::INTERNAL_get_position(TavixEngine.Vector2&)")(self,
                                                                                         position);
             EXPECT_EQ(position.x, 1.0f);
             EXPECT_EQ(position.y, 2.0f);
         },
         [] {}},
        {"attached body", &circle,
         [&](Component* self)
         {
             // The circle shares its game object with the body and names it, whereas the box on
             // the other object has none to name.
             EXPECT_EQ(
                 Bound<ComponentGetter>("TavixEngine.Collider2D::get_attachedRigidbody()")(self),
                 Managed(body));
             EXPECT_EQ(Bound<ComponentGetter>("TavixEngine.Collider2D::get_attachedRigidbody()")(
                           Managed(box)),
                       nullptr);
         },
         [] {}},
        {"trigger", &circle,
         [](Component* self) {
             Bound<FlagSetter>("TavixEngine.Collider2D::set_isTrigger(System.Boolean)")(self, true);
         },
         [&] { EXPECT_TRUE(circle.GetIsTrigger()); }},
        {"offset", &circle,
         [](Component* self)
         {
             // The two components differ in size and sign, so swapping them or losing a sign would
             // show.
             Vector2 offset{0.25f, -0.5f};
             Bound<VectorCall>("TavixEngine.Collider2D::INTERNAL_set_offset(TavixEngine.Vector2&)")(
                 self, offset);
         },
         [&] { EXPECT_EQ(circle.GetOffset(), Vector2f(0.25f, -0.5f)); }},
        {"radius", &circle,
         [](Component* self) {
             Bound<FloatSetter>("TavixEngine.CircleCollider2D::set_radius(System.Single)")(self,
                                                                                           2.0f);
         },
         [&] { EXPECT_EQ(circle.GetRadius(), 2.0f); }},
        {"size", &box,
         [](Component* self)
         {
             Vector2 size{2, 3};
             Bound<VectorCall>(
                 "TavixEngine.BoxCollider2D::INTERNAL_set_size(TavixEngine.Vector2&)")(self, size);
         },
         [&] { EXPECT_EQ(box.GetSize(), Vector2f(2, 3)); }},
        {"connected anchor", &hinge,
         [](Component* self)
         {
             Vector2 anchor{4, 5};
             Bound<VectorCall>(
                 "TavixEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor(TavixEngine.Vector2&)")(
                 self, anchor);
         },
         [&] { EXPECT_EQ(hinge.GetConnectedAnchor(), Vector2f(4, 5)); }},
        {"limits", &hinge,
         [](Component* self)
         {
             // Two calls in one case: the flag and the limits are set separately, and the check
             // reads back both.
             Bound<FlagSetter>("TavixEngine.HingeJoint2D::set_useLimits(System.Boolean)")(self,
                                                                                          true);
             JointAngleLimits2D limits{-30, 45};
             Bound<void (*)(Component*, JointAngleLimits2D&)>(
                 "TavixEngine.HingeJoint2D::INTERNAL_set_limits(TavixEngine.JointAngleLimits2D&)")(
                 self, limits);
         },
         [&]
         {
             EXPECT_TRUE(hinge.GetUseLimits());
             EXPECT_EQ(hinge.GetLimits().m_LowerAngle, -30.0f);
             EXPECT_EQ(hinge.GetLimits().m_UpperAngle, 45.0f);
         }},
        {"kinematic", &body,
         [](Component* self) {
             Bound<FlagSetter>("TavixEngine.Rigidbody2D::set_isKinematic(System.Boolean)")(self,
                                                                                           true);
         },
         [&] { EXPECT_TRUE(body.GetIsKinematic()); }},
    };
    // The exception is compared by its short type name, without the namespace, together with its
    // message. The types are spelled out so that the pair compares with the strings returned by
    // the helper.
    const auto nullReference = std::pair<std::string, std::string>{"NullReferenceException", ""};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Null is tried before the living object, so a case also shows that the raised exception
        // does not keep the next call from working.
        EXPECT_EQ(ScriptingAPITests::ThrownWithMessage([&] { c.call(nullptr); }), nullReference);
        c.call(Managed(*c.self));
        c.check();
    }
    // Destroyed: the same exception, and the other objects stay as they are.
    Component* gone = Managed(circle);
    // The script object was fetched beforehand, while there was still a component to fetch it for.
    // It outlives the component and is what a script would be left holding.
    DestroyObjectImmediate(&circle);
    // The circle's address is compared here but not followed, and the checks are not run again
    // since they would read the destroyed component. Four cases use the circle: attached body,
    // trigger, offset and radius.
    for (const Case& c : cases)
        if (c.self == &circle)
        {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(ScriptingAPITests::ThrownWithMessage([&] { c.call(gone); }), nullReference);
        }
    // The size set by its own case earlier is still there.
    EXPECT_EQ(box.GetSize(), Vector2f(2, 3));
}

TEST_F(Physics2DScriptingTest, AnImpulseChangesTheVelocityByItOverTheMass)
{
    Rigidbody2D& body = NewBody();
    Add<BoxCollider2D>(body.GetGameObject());
    body.SetMass(2.0f);
    Vector2 impulse{2, 0};
    // The mode is passed as a plain integer; 1 selects the impulse.
    Bound<void (*)(Component*, Vector2&, int32_t)>(
        "TavixEngine.Rigidbody2D::INTERNAL_CALL_AddForce(TavixEngine.Rigidbody2D,"
        "TavixEngine.Vector2&,TavixEngine.ForceMode2D)")(Managed(body), impulse, 1);
    // The impulse of 2 over the mass of 2 gives a velocity of 1 at once, with no step in between.
    // A force would leave it at 0 until the next step.
    EXPECT_FLOAT_EQ(body.GetVelocity().x, 1.0f);
}

// The single-hit queries write the nearest hit with the collider's script
// object, and leave the caller's record as it was when nothing is hit.
TEST_F(Physics2DScriptingTest, SingleHitQueriesFillTheRecordOnlyOnAHit)
{
    // The near face is at x = 4, which the expected values below are measured against.
    BoxCollider2D& box = NewBox(Vector3f(4.5f, 0, 0));
    struct Case
    {
        const char* name;
        Vector2 direction;
        bool hits;
    };
    const Case cases[] = {{"towards the box", {1, 0}, true}, {"away", {-1, 0}, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The calls take their vectors by non-const reference, as the managed signature has them,
        // so they need local variables and cannot be given the const case's direction.
        Vector2 origin{0, 0};
        Vector2 direction = c.direction;
        RaycastHit2D ray = Stale();
        // The ray has no end, so the distance is checked and not the fraction.
        Bound<RaycastCall>(kRaycast)(origin, direction, kInf, -1, -kInf, kInf, ray);
        RaycastHit2D circle = Stale();
        Bound<CircleCastCall>(kCircleCast)(origin, 0.5f, direction, 10, -1, -kInf, kInf, circle);
        if (!c.hits)
        {
            // Since a miss writes nothing, the caller decides what a miss looks like by what it
            // puts into the record beforehand.
            EXPECT_TRUE(SameRecord(ray, Stale()));
            EXPECT_TRUE(SameRecord(circle, Stale()));
            continue;
        }
        EXPECT_EQ(ray.collider, Managed(box));
        EXPECT_FLOAT_EQ(ray.point.x, 4.0f);
        EXPECT_FLOAT_EQ(ray.distance, 4.0f);
        EXPECT_FLOAT_EQ(ray.normal.x, -1.0f);
        EXPECT_EQ(circle.collider, Managed(box));
        // The circle of radius 0.5 stops with its centre at 4 - 0.5 = 3.5. Over a cast of 10 units
        // that is a fraction of 0.35, while the contact point stays on the face at 4.
        EXPECT_NEAR(circle.castCentre.x, 3.5f, 1e-2f);
        EXPECT_NEAR(circle.point.x, 4.0f, 1e-2f);
        EXPECT_NEAR(circle.fraction, 0.35f, 1e-3f);
    }
}

TEST_F(Physics2DScriptingTest, RaycastAllListsTheScriptCollidersNearestFirst)
{
    // The farther box is created first, so a list in creation order would fail. The near faces are
    // at 8 - 0.5 = 7.5 and 3 - 0.5 = 2.5.
    BoxCollider2D& far = NewBox(Vector3f(8, 0, 0));
    BoxCollider2D& near = NewBox(Vector3f(3, 0, 0));
    Vector2 origin{0, 0};
    Vector2 direction{1, 0};
    System::Array* hits =
        Bound<RaycastAllCall>(kRaycastAll)(origin, direction, 20, -1, -kInf, kInf);
    ASSERT_NE(hits, nullptr);
    ASSERT_EQ(ScriptingArrayLength(hits), 2);
    // The call is declared to return a plain array; its elements are the records themselves, laid
    // out one after another, and can be read through the typed data pointer.
    const auto* records = static_cast<System::ArrayOf<RaycastHit2D>*>(hits)->Data();
    EXPECT_EQ(records[0].collider, Managed(near));
    EXPECT_FLOAT_EQ(records[0].distance, 2.5f);
    EXPECT_EQ(records[1].collider, Managed(far));
    EXPECT_FLOAT_EQ(records[1].distance, 7.5f);

    Vector2 up{0, 1};
    System::Array* none = Bound<RaycastAllCall>(kRaycastAll)(origin, up, 20, -1, -kInf, kInf);
    // A miss gives an empty array and not null, so a script can loop over the result without a
    // check.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(ScriptingArrayLength(none), 0);
}

TEST_F(Physics2DScriptingTest, IgnoringAPairSkipsAMissingCollider)
{
    Physics2DManager& manager = *GetPhysics2DManager();
    BoxCollider2D& a = NewBox(Vector3f(0, 0, 0));
    BoxCollider2D& b = NewBox(Vector3f(0.5f, 0, 0));
    BoxCollider2D& c = NewBox(Vector3f(5, 0, 0));
    const auto ignore = Bound<void (*)(Component*, Component*, bool)>(kIgnore);
    ignore(Managed(a), Managed(b), true);
    // Asked with the two swapped, since a pair has no order.
    EXPECT_TRUE(manager.GetIgnoreCollision(&b, &a));
    Component* gone = Managed(c);
    // The script object was taken first; after this it no longer has a collider behind it.
    DestroyObjectImmediate(&c.GetGameObject());
    // The box's game object was the last one created, so it is the last root. Removing it keeps no
    // pointer to a destroyed object in the list.
    m_Roots.pop_back();
    ignore(Managed(a), gone, true);
    ignore(nullptr, Managed(a), true);
    // Still the one pair of a and b: neither the destroyed collider nor the null one added an
    // entry, and neither raised.
    EXPECT_EQ(manager.GetIgnoredPairCount(), 1u);
    ignore(Managed(b), Managed(a), false);
    EXPECT_EQ(manager.GetIgnoredPairCount(), 0u);
}

// The point calls work on the collider's paths and rebuild its fixtures.
TEST_F(Physics2DScriptingTest, PolygonPointsAndPaths)
{
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(NewGameObject());
    Polygon2D& paths = polygon.GetPaths();
    // Path 0 is a square of four points and path 1 a triangle off to the right, so the two can be
    // told apart by their size alone.
    const Vector2f square[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    const Vector2f far[] = {Vector2f(5, 0), Vector2f(6, 0), Vector2f(6, 1)};
    paths.SetPoints(square, 4);
    paths.SetPathCount(2);
    paths.GetPath(1).assign(far, far + 3);
    polygon.RefreshShape();
    Component* self = Managed(polygon);

    // Only the first path comes back.
    Points* points = Bound<PointsGetter>(kGetPoints)(self);
    // Four points and not seven: the triangle's three are left out.
    ASSERT_EQ(points->get_Length(), 4);
    EXPECT_EQ(points->Data()[2].x, 1.0f);
    EXPECT_EQ(points->Data()[2].y, 1.0f);

    // A negative index raises and changes nothing.
    EXPECT_EQ(ScriptingAPITests::ThrownWithMessage(
                  [&] {
                      Bound<PathSetter>(kSetPath)(self, -1, NewPoints({{0, 0}}));
                  }),
              (std::pair<std::string, std::string>{
                  "ArgumentException", "Path -1 does not exist; negative path index is invalid."}));
    // The index is checked before the paths are touched, so both are still there.
    EXPECT_EQ(paths.GetPathCount(), 2u);

    // An index past the paths is logged; the shape is built again from them.
    const size_t fixtures = polygon.GetFixtures().size();
    // The friction check below reads the first fixture, so there has to be one.
    ASSERT_GT(fixtures, 0u);
    // A mark on the current fixture that a rebuilt one does not carry (a
    // rebuilt fixture may well get the old one's memory).
    const float friction = polygon.GetFixtures()[0]->GetFriction();
    // The friction is changed on the fixture behind the collider's back. If the call builds new
    // fixtures they get the collider's value again; if it leaves them alone the raised value
    // stays.
    polygon.GetFixtures()[0]->SetFriction(friction + 1.0f);
    // The expected message has to be announced before the call that logs it.
    TestLog::ExpectError("Failed setting path. Index is out of bounds.");
    Bound<PathSetter>(kSetPath)(self, 5, NewPoints({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(paths.GetPathCount(), 2u);
    EXPECT_EQ(paths.GetPath(0).size(), 4u);
    EXPECT_EQ(polygon.GetFixtures().size(), fixtures);
    // Same paths and same number of fixtures, but the mark is gone, so the shape was rebuilt even
    // though the path was refused.
    EXPECT_EQ(polygon.GetFixtures()[0]->GetFriction(), friction);

    // A path within the list is replaced.
    Bound<PathSetter>(kSetPath)(self, 1, NewPoints({{5, 5}, {6, 5}, {5, 6}}));
    EXPECT_EQ(paths.GetPath(1)[0], Vector2f(5, 5));

    // Null points leave one empty path and no fixture.
    Bound<PointsSetter>(kSetPoints)(self, nullptr);
    // The count drops from two to one: setting the points replaces the whole list of paths, not
    // just the first.
    EXPECT_EQ(paths.GetPathCount(), 1u);
    EXPECT_EQ(paths.GetPath(0).size(), 0u);
    EXPECT_TRUE(polygon.GetFixtures().empty());
    // The empty path reads back as an array of length 0 and not as null.
    EXPECT_EQ(Bound<PointsGetter>(kGetPoints)(self)->get_Length(), 0);
    // One step further, with no path at all, there is no first path to read from, and the getter
    // still answers with an empty array.
    paths.SetPathCount(0);
    EXPECT_EQ(Bound<PointsGetter>(kGetPoints)(self)->get_Length(), 0);
}

// The joint keeps the instance ID that the body's script object holds, alive
// or not: after its body was destroyed the joint finds none and holds on to
// the world until a living body is set.
TEST_F(Physics2DScriptingTest, TheConnectedBodyIsKeptByItsInstanceID)
{
    Rigidbody2D& own = NewBody();
    HingeJoint2D& hinge = Add<HingeJoint2D>(own.GetGameObject());
    Rigidbody2D& doomed = NewBody(Vector3f(2, 0, 0));
    Rigidbody2D& other = NewBody(Vector3f(-2, 0, 0));
    Component* self = Managed(hinge);
    const auto setBody = Bound<void (*)(Component*, Component*)>(kSetConnectedBody);
    const auto getBody = Bound<ComponentGetter>(kGetConnectedBody);

    setBody(self, Managed(other));
    EXPECT_EQ(getBody(self), Managed(other));
    // The connected body is the joint's second body in the physics world; the first belongs to the
    // joint's own object.
    EXPECT_EQ(hinge.GetBox2DJoint()->GetBodyB(), other.GetBody());

    Component* gone = Managed(doomed);
    // The script object was fetched while the body lived, so it still carries the ID that is read
    // from it below.
    DestroyObjectImmediate(&doomed.GetGameObject());
    // The roots were added in the order own, doomed, other, so the destroyed one is at index 1.
    // Creating another object before it would shift this index.
    m_Roots.erase(m_Roots.begin() + 1);
    setBody(self, gone);
    // The reference stores the dead body's ID as given and does not turn it into 0.
    EXPECT_EQ(hinge.GetConnectedBodyReference().GetInstanceID(),
              ScriptingObjectGetInstanceID(gone));
    EXPECT_EQ(getBody(self), nullptr);
    ASSERT_NE(hinge.GetBox2DJoint(), nullptr);
    // The ID finds no body, so the joint is made against the ground body: it pins its own body to
    // the world and does not vanish.
    EXPECT_EQ(hinge.GetBox2DJoint()->GetBodyB(), GetGroundBody());

    setBody(self, nullptr);
    // Null does clear the ID, which sets it apart from a destroyed body although both read back as
    // no body.
    EXPECT_EQ(hinge.GetConnectedBodyReference().GetInstanceID(), 0);
}
}  // namespace
}  // namespace physics2dscriptingtest
