// Box, circle and edge colliders on the collider base: their stored forms with
// the version-1 offset and the repairs, the shapes they build in their body's
// frame, the convex polygon test, when fixtures are rebuilt and on which body,
// and the mass, bounce and friction the fixtures give.

#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestSupport.h"

namespace
{
using Access = Collider2DTestAccess;

class Collider2DTest : public Physics2DScene
{
protected:
    template <class T>
    static T& Add(GameObject& gameObject)
    {
        return *static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr));
    }
    static void Step(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            GetPhysics2DManager()->FixedStep();
    }
    // Marks the collider's fixtures: a rebuild makes new ones without the mark
    // (the library may give a new fixture the old one's memory).
    static void Mark(Collider2D& collider)
    {
        for (b2Fixture* fixture : collider.GetFixtures())
            fixture->SetFriction(7.5f);
    }
    static bool Rebuilt(const Collider2D& collider)
    {
        return collider.GetFixtures().empty() || collider.GetFixtures()[0]->GetFriction() != 7.5f;
    }
    // The body-space corners of the collider's only polygon.
    static std::vector<b2Vec2> Corners(const Collider2D& collider)
    {
        EXPECT_EQ(collider.GetFixtures().size(), 1u);
        std::vector<b2Vec2> corners;
        if (collider.GetFixtures().empty())
            return corners;
        const auto& shape =
            *static_cast<const b2PolygonShape*>(collider.GetFixtures()[0]->GetShape());
        corners.assign(shape.m_vertices, shape.m_vertices + shape.m_count);
        return corners;
    }
    // Whether the point is one of the corners (within 1e-5).
    static bool HasCorner(const std::vector<b2Vec2>& corners, float x, float y)
    {
        for (const b2Vec2& c : corners)
            if (std::fabs(c.x - x) <= 1e-5f && std::fabs(c.y - y) <= 1e-5f)
                return true;
        return false;
    }
};

TEST_F(Collider2DTest, StoredFormsInEveryBackend)
{
    BoxCollider2D& box = *NewObjectOfClass<BoxCollider2D>();
    box.Reset();
    Access::Size(box) = Vector2f(2.0f, 3.0f);
    Access::Offset(box) = Vector2f(0.5f, -1.0f);
    Access::IsTrigger(box) = true;
    CheckReadInEveryBackend<BoxCollider2D>(
        box,
        [](ByteBuilder& b)
        {
            b.Reference(0, 0).U8(1).Align();  // game object, enabled
            b.Reference(0, 0).U8(1).U8(0).Align().F32(0.5f).F32(-1.0f);
            b.F32(2.0f).F32(3.0f);
        },
        [](BoxCollider2D& read)
        {
            EXPECT_EQ(read.GetSize(), Vector2f(2.0f, 3.0f));
            EXPECT_EQ(read.GetOffset(), Vector2f(0.5f, -1.0f));
            EXPECT_TRUE(read.GetIsTrigger());
            EXPECT_FALSE(read.GetUsedByEffector());
        });
    ExpectReviewedTypeTree(box, "BoxCollider2D.txt");

    EdgeCollider2D& edge = *NewObjectOfClass<EdgeCollider2D>();
    edge.Reset();
    const Vector2f line[] = {Vector2f(0, 0), Vector2f(1, 2), Vector2f(3, 2)};
    Access::Points(edge).assign(line, line + 3);
    CheckReadInEveryBackend<EdgeCollider2D>(
        edge,
        [](ByteBuilder& b)
        {
            b.Reference(0, 0).U8(1).Align();
            b.Reference(0, 0).U8(0).U8(0).Align().F32(0.0f).F32(0.0f);
            b.U32(3).F32(0).F32(0).F32(1).F32(2).F32(3).F32(2);
        },
        [](EdgeCollider2D& read)
        {
            ASSERT_EQ(read.GetPoints().size(), 3u);
            EXPECT_EQ(read.GetPoints()[2], Vector2f(3, 2));
        });
    ExpectReviewedTypeTree(edge, "EdgeCollider2D.txt");

    // Version 1 stored the offset as m_Center; a non-finite one becomes (0, 0).
    TypeTree tree;
    GenerateObjectTypeTree(box, tree, kNoTransferOptions);
    TypeTree old = tree;
    old.GetNode(0).version = 1;
    const int center = old.AddChildNode(0);
    old.SetTypeName(center, "Vector2f");
    old.SetFieldName(center, "m_Center");
    for (const char* axis : {"x", "y"})
    {
        const int node = old.AddChildNode(center);
        old.SetTypeName(node, "float");
        old.SetFieldName(node, axis);
        old.GetNode(node).byteSize = 4;
    }
    old.GetNode(center).byteSize = 8;
    for (const auto& c : {std::pair{Vector2f(2, 3), Vector2f(2, 3)},
                          std::pair{Vector2f(kInfinity, 3), Vector2f(0, 0)}})
    {
        ByteBuilder b;
        b.Reference(0, 0).U8(1).Align();
        b.Reference(0, 0).U8(0).U8(0).Align().F32(9.0f).F32(9.0f);
        b.F32(1.0f).F32(1.0f).F32(c.first.x).F32(c.first.y);
        BoxCollider2D* read = NewObjectOfClass<BoxCollider2D>();
        EXPECT_EQ(ReadObjectByTypeTree(old, b.Get(), *read), b.Get().size());
        EXPECT_EQ(read->GetOffset(), c.second);
        DestroySingleObject(read);
    }
    DestroySingleObject(&box);
    DestroySingleObject(&edge);
}

TEST_F(Collider2DTest, ConsistencyRepairsOffsetsSizesAndRadii)
{
    struct Case
    {
        Vector2f offset, size;
        float radius;
        Vector2f offsetAfter, sizeAfter;
        float radiusAfter;
    };
    const Case cases[] = {
        {Vector2f(kNaN, 1), Vector2f(kInfinity, 2), kNaN, Vector2f(0, 0), Vector2f(1, 1), 0.5f},
        {Vector2f(1, 2), Vector2f(0, -3), 0.0f, Vector2f(1, 2), Vector2f(0.0001f, 0.0001f),
         0.0001f},
        {Vector2f(1, kInfinity), Vector2f(4, 0.5f), 2e6f, Vector2f(0, 0), Vector2f(4, 0.5f), 1e6f},
    };
    for (const Case& c : cases)
    {
        BoxCollider2D& box = *NewObjectOfClass<BoxCollider2D>();
        CircleCollider2D& circle = *NewObjectOfClass<CircleCollider2D>();
        Access::Offset(box) = Access::Offset(circle) = c.offset;
        Access::Size(box) = c.size;
        Access::Radius(circle) = c.radius;
        box.CheckConsistency();
        circle.CheckConsistency();
        EXPECT_EQ(box.GetOffset(), c.offsetAfter);
        EXPECT_EQ(circle.GetOffset(), c.offsetAfter);
        EXPECT_EQ(box.GetSize(), c.sizeAfter);
        EXPECT_EQ(circle.GetRadius(), c.radiusAfter);
        DestroySingleObject(&box);
        DestroySingleObject(&circle);
    }
}

TEST_F(Collider2DTest, ShapesInTheBodyFrame)
{
    // A box with its body, offset (0.5, 0), on a moved and turned object:
    // the corners stay in the body's frame.
    GameObject& owner = NewGameObject(Vector3f(4, 5, 0));
    owner.GetTransform()->SetRotation(EulerToQuaternion(Vector3f(0, 0, 0.7f)));
    AddBody(owner);
    BoxCollider2D& box = Add<BoxCollider2D>(owner);
    box.SetOffset(Vector2f(0.5f, 0));
    std::vector<b2Vec2> corners = Corners(box);
    ASSERT_EQ(corners.size(), 4u);
    for (const b2Vec2& c : {b2Vec2(0, -0.5f), b2Vec2(1, -0.5f), b2Vec2(1, 0.5f), b2Vec2(0, 0.5f)})
        EXPECT_TRUE(HasCorner(corners, c.x, c.y)) << c.x << ", " << c.y;

    // Welded corners: nothing. SetSize clamps and rebuilds; a tiny change does not.
    box.SetSize(Vector2f(0.04f, 1));
    EXPECT_TRUE(box.GetFixtures().empty());
    box.SetSize(Vector2f(0, 2));
    EXPECT_EQ(box.GetSize(), Vector2f(0.0001f, 2));
    EXPECT_TRUE(box.GetFixtures().empty());  // still too thin to build
    box.SetSize(Vector2f(1, 2));
    Mark(box);
    box.SetSize(Vector2f(1.000005f, 2));
    EXPECT_FALSE(Rebuilt(box));
    EXPECT_EQ(box.GetSize(), Vector2f(1, 2));

    // A circle's radius takes the larger of the world scales.
    GameObject& scaled = NewGameObject(Vector3f(1, 1, 0));
    scaled.GetTransform()->SetLocalScale(Vector3f(2, -3, 1));
    CircleCollider2D& circle = Add<CircleCollider2D>(scaled);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    const auto& disc = *static_cast<const b2CircleShape*>(circle.GetFixtures()[0]->GetShape());
    EXPECT_FLOAT_EQ(disc.m_radius, 1.5f);
    EXPECT_FLOAT_EQ(disc.m_p.x, 1.0f);  // on the ground body: world space
    circle.SetEnabled(false);
    circle.SetRadius(2.0f);
    EXPECT_EQ(circle.GetRadius(), 2.0f);
    EXPECT_TRUE(circle.GetFixtures().empty());

    // An edge drops a point within the weld distance of the one before it.
    struct EdgeCase
    {
        const char* name;
        std::vector<Vector2f> points;
        std::vector<b2Vec2> edges;  // start and end of each
    };
    const EdgeCase edgeCases[] = {
        {"welded middle",
         {Vector2f(0, 0), Vector2f(0.005f, 0), Vector2f(1, 0)},
         {b2Vec2(0, 0), b2Vec2(1, 0)}},
        {"coincident", {Vector2f(2, 2), Vector2f(2, 2), Vector2f(2, 2)}, {}},
        {"one point", {Vector2f(2, 2)}, {}},
        {"a point at infinity",
         {Vector2f(0, 0), Vector2f(kInfinity, 0), Vector2f(0, 1)},
         {b2Vec2(0, 0), b2Vec2(0, 1)}},
        {"two edges",
         {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1)},
         {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 0), b2Vec2(1, 1)}},
    };
    for (const EdgeCase& c : edgeCases)
    {
        GameObject& gameObject = NewGameObject();
        EdgeCollider2D& edge = Add<EdgeCollider2D>(gameObject);
        Access::Points(edge).assign(c.points.data(), c.points.data() + c.points.size());
        edge.Recreate(false, nullptr);
        ASSERT_EQ(edge.GetFixtures().size(), c.edges.size() / 2) << c.name;
        for (size_t i = 0; i < edge.GetFixtures().size(); ++i)
        {
            const auto& shape = *static_cast<const b2EdgeShape*>(edge.GetFixtures()[i]->GetShape());
            EXPECT_EQ(shape.m_vertex1, c.edges[2 * i]) << c.name;
            EXPECT_EQ(shape.m_vertex2, c.edges[2 * i + 1]) << c.name;
            EXPECT_FALSE(shape.m_oneSided) << c.name;
        }
    }

    // Under a skewed parent (a turned child of a non-uniformly scaled parent),
    // a box is a parallelogram: the unit square turned by 45 degrees and
    // stretched along x is a rhombus.
    GameObject& parent = NewGameObject();
    parent.GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
    GameObject& child = NewGameObject(Vector3f(0, 0, 0), &parent);
    child.GetTransform()->SetLocalScale(Vector3f(1, 1, 1));
    child.GetTransform()->SetLocalRotation(EulerToQuaternion(Vector3f(0, 0, 0.7853982f)));
    corners = Corners(Add<BoxCollider2D>(child));
    ASSERT_EQ(corners.size(), 4u);
    for (const b2Vec2& c : {b2Vec2(0, -0.7071068f), b2Vec2(1.4142135f, 0), b2Vec2(0, 0.7071068f),
                            b2Vec2(-1.4142135f, 0)})
        EXPECT_TRUE(HasCorner(corners, c.x, c.y)) << c.x << ", " << c.y;
}

TEST(Collider2DPolygon, ValidPolygonShapes)
{
    struct Case
    {
        const char* name;
        std::vector<b2Vec2> points;
        bool valid;
    };
    std::vector<b2Vec2> nine;
    for (int i = 0; i < 9; ++i)
        nine.emplace_back(std::cos(0.6981317f * float(i)), std::sin(0.6981317f * float(i)));
    const std::vector<b2Vec2> square = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(0, 1)};
    std::vector<Case> cases = {
        {"nine points", nine, false},
        {"two points", {b2Vec2(0, 0), b2Vec2(1, 0)}, false},
        {"collinear", {b2Vec2(0, 0), b2Vec2(1, 1), b2Vec2(2, 2)}, false},
        {"two points 0.04 apart", {b2Vec2(0, 0), b2Vec2(0.04f, 0), b2Vec2(0, 1)}, false},
        {"a sliver of area 1e-7", {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(0.5f, 2e-7f)}, false},
        {"a non-finite point", {b2Vec2(0, 0), b2Vec2(kInfinity, 0), b2Vec2(0, 1)}, false},
        // Box2D finds no area in these three and aborts on them.
        {"collinear far from the origin",
         {b2Vec2(-0x1.033334p+4f, 0x1.19999ap+1f), b2Vec2(-0x1.ep+3f, 0x1p+1f),
          b2Vec2(-0x1.bb13b2p+3f, 0x1.cec4ecp+0f)},
         false},
        {"a triangle", {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(0, 1)}, true},
        {"a small triangle far from the origin",
         {b2Vec2(3000, -2000), b2Vec2(3000.25f, -2000), b2Vec2(3000, -1999.75f)},
         true},
        {"eight points", std::vector<b2Vec2>(nine.begin(), nine.begin() + 8), true},
    };
    // The unit square in both windings, from each corner.
    for (int start = 0; start < 4; ++start)
        for (bool reversed : {false, true})
        {
            std::vector<b2Vec2> points;
            for (int i = 0; i < 4; ++i)
                points.push_back(square[(reversed ? start + 4 - i : start + i) % 4]);
            cases.push_back({reversed ? "square, clockwise" : "square", points, true});
        }
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPolygonShape(c.points.data(), int(c.points.size())), c.valid) << c.name;
}

// The hull test skips the gift wrap when the corner turns show that it would
// take the points in order. Wherever it does, the wrap must agree: convex
// loops of every kind (slivers, nearly straight corners, far from the origin,
// turns at the limit) in both windings, and loops that go round twice.
TEST(Collider2DPolygon, TheInOrderShortcutAgreesWithTheGiftWrap)
{
    std::mt19937 random(20261221u);
    const auto unit = [&] { return float(random() >> 8) * 0x1p-24f; };
    const auto rightmost = [](const std::vector<b2Vec2>& p)
    {
        int first = 0;
        for (int i = 1; i < int(p.size()); ++i)
            if (p[i].x > p[first].x || (p[i].x == p[first].x && p[i].y < p[first].y))
                first = i;
        return first;
    };
    int shortcuts = 0;
    const auto check = [&](const std::vector<b2Vec2>& p, const char* kind)
    {
        const int count = int(p.size());
        if (!PolygonWrapsInOrder(p.data(), count))
            return false;
        ++shortcuts;
        const int first = rightmost(p);
        int hull[b2_maxPolygonVertices];
        const int m = WrapPolygonHull(p.data(), count, first, hull);
        EXPECT_EQ(m, count) << kind;
        for (int i = 0; i < m && i < count; ++i)
            EXPECT_EQ(hull[i], (first + i) % count) << kind << ", corner " << i;
        return true;
    };

    // Counter-clockwise loops on ellipses, then the same loops clockwise.
    int convex = 0;
    for (int round = 0; round < 3000; ++round)
    {
        const int count = 3 + int(random() % 6);
        const float aspect = std::ldexp(1.0f, -int(random() % 12));  // down to slivers
        const float scale = std::ldexp(1.0f, int(random() % 16) - 8);
        const b2Vec2 centre(unit() * 4000.0f - 2000.0f, unit() * 4000.0f - 2000.0f);
        const float spread = round % 3 == 0 ? 0.02f : 1.0f;  // corners bunched up or not
        std::vector<float> angles;
        for (int i = 0; i < count; ++i)
            angles.push_back(unit() * 6.2831855f * spread);
        std::sort(angles.begin(), angles.end());
        std::vector<b2Vec2> loop;
        for (float a : angles)
            loop.emplace_back(centre.x + scale * std::cos(a),
                              centre.y + scale * aspect * std::sin(a));
        convex += check(loop, "counter-clockwise");
        // Rounded far from the origin, a loop of bunched corners may wind the
        // other way; one winding clockwise (by its area in doubles) never
        // takes the shortcut.
        std::vector<b2Vec2> reversed(loop.rbegin(), loop.rend());
        double area = 0.0;
        for (int i = 0; i < count; ++i)
        {
            const b2Vec2 a = reversed[i] - reversed[0], b = reversed[(i + 1) % count] - reversed[0];
            area += double(a.x) * double(b.y) - double(a.y) * double(b.x);
        }
        if (check(reversed, "reversed"))
        {
            EXPECT_GT(area, 0.0) << "clockwise, round " << round;
        }
    }
    EXPECT_GT(convex, 1000);

    // A square with a fifth corner pushed out of its right edge, by turns from
    // far below the shortcut's limit to far above it.
    int limitShortcuts = 0;
    for (int e = -40; e <= -8; ++e)
        for (float step : {1.0f, 1.25f, 1.5f, 1.75f})
        {
            const float out = std::ldexp(step, e);
            const std::vector<b2Vec2> loop = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1.0f + out, 0.5f),
                                              b2Vec2(1, 1), b2Vec2(0, 1)};
            limitShortcuts += check(loop, "at the limit");
        }
    EXPECT_GT(limitShortcuts, 0);
    EXPECT_LT(limitShortcuts, 33 * 4);

    // Stars: every corner turns left, but the loop goes round twice or more.
    for (const auto& [points, step] :
         {std::pair{5, 2}, std::pair{7, 2}, std::pair{7, 3}, std::pair{8, 3}})
    {
        std::vector<b2Vec2> star;
        for (int i = 0; i < points; ++i)
            star.emplace_back(std::cos(6.2831855f * float(i * step) / float(points)),
                              std::sin(6.2831855f * float(i * step) / float(points)));
        EXPECT_FALSE(PolygonWrapsInOrder(star.data(), points)) << points << "/" << step;
    }
    EXPECT_GT(shortcuts, 0);
}

TEST_F(Collider2DTest, FixturesAreRebuiltWhenTheirShapeInTheBodyChanges)
{
    // Collider and body on one object: moving and turning keep the fixtures,
    // scaling rebuilds them.
    GameObject& owner = NewGameObject();
    Rigidbody2D& body = AddBody(owner);
    BoxCollider2D& own = Add<BoxCollider2D>(owner);
    Transform& ownTransform = *owner.GetTransform();
    Mark(own);
    ownTransform.SetPosition(Vector3f(3, 1, 0));
    ownTransform.SetRotation(EulerToQuaternion(Vector3f(0, 0, 1.0f)));
    EXPECT_FALSE(Rebuilt(own));
    ownTransform.SetLocalScale(Vector3f(2, 2, 1));
    EXPECT_TRUE(Rebuilt(own));
    EXPECT_EQ(own.GetAttachedRigidbody(), &body);

    // A child collider rebuilds when moved relative to its body, not when the
    // parent is moved by script.
    GameObject& child = NewGameObject(Vector3f(3, 1, 0), &owner);
    CircleCollider2D& circle = Add<CircleCollider2D>(child);
    EXPECT_EQ(circle.GetAttachedRigidbody(), &body);
    Mark(circle);
    ownTransform.SetPosition(Vector3f(-2, 0, 0));
    EXPECT_FALSE(Rebuilt(circle));
    child.GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(Rebuilt(circle));

    // The offset: a change of 0.000005 keeps the fixtures, 0.0001 rebuilds.
    Mark(own);
    own.SetOffset(Vector2f(0.000005f, 0));
    EXPECT_FALSE(Rebuilt(own));
    own.SetOffset(Vector2f(0.0001f, 0));
    EXPECT_TRUE(Rebuilt(own));

    // Re-parented under another body, then under none: the ground body.
    GameObject& other = NewGameObject(Vector3f(10, 0, 0));
    Rigidbody2D& otherBody = AddBody(other);
    child.GetTransform()->SetParent(other.GetTransform());
    EXPECT_EQ(circle.GetAttachedRigidbody(), &otherBody);
    EXPECT_EQ(circle.GetBody(), otherBody.GetBody());
    child.GetTransform()->SetParent(nullptr);
    m_Roots.push_back(&child);
    EXPECT_EQ(circle.GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(circle.GetBody(), GetGroundBody());

    // Removing a body from an active object re-homes its colliders: to the
    // next body up, or to the ground.
    GameObject& grandChild = NewGameObject(Vector3f(0, 0, 0), &other);
    Rigidbody2D& inner = AddBody(grandChild);
    BoxCollider2D& innerBox = Add<BoxCollider2D>(grandChild);
    EXPECT_EQ(innerBox.GetAttachedRigidbody(), &inner);
    DestroyObjectImmediate(&inner);
    EXPECT_EQ(innerBox.GetAttachedRigidbody(), &otherBody);
    DestroyObjectImmediate(&otherBody);
    EXPECT_EQ(innerBox.GetBody(), GetGroundBody());
    EXPECT_EQ(innerBox.GetFixtures().size(), 1u);

    // Added after the colliders, a body takes them over.
    Rigidbody2D& late = AddBody(child);
    EXPECT_EQ(circle.GetAttachedRigidbody(), &late);

    // Deactivation and disabling take the fixtures away.
    own.SetEnabled(false);
    EXPECT_TRUE(own.GetFixtures().empty());
    own.SetEnabled(true);
    EXPECT_EQ(own.GetFixtures().size(), 1u);
    owner.Deactivate(0);
    EXPECT_TRUE(own.GetFixtures().empty());
    EXPECT_TRUE(circle.GetFixtures().size() == 1u);  // moved away earlier
    owner.Activate();
    EXPECT_EQ(own.GetAttachedRigidbody(), &body);
}

TEST_F(Collider2DTest, MassBounceAndFriction)
{
    // A box of area 2 on a body of mass 10: five times its unit-density inertia.
    GameObject& owner = NewGameObject();
    Rigidbody2D& body = AddBody(owner);
    body.SetMass(10.0f);
    BoxCollider2D& box = Add<BoxCollider2D>(owner);
    box.SetSize(Vector2f(2, 1));
    box.SetOffset(Vector2f(1, 0));
    b2MassData unit;
    box.GetFixtures()[0]->GetShape()->ComputeMass(&unit, 1.0f);
    const float aboutCentre = unit.I - unit.mass * unit.center.LengthSquared();
    const b2Body& b2 = *body.GetBody();
    EXPECT_FLOAT_EQ(b2.GetMass(), 10.0f);
    EXPECT_FLOAT_EQ(b2.GetInertia() - 10.0f * b2.GetLocalCenter().LengthSquared(),
                    5.0f * aboutCentre);
    EXPECT_FLOAT_EQ(b2.GetLocalCenter().x, 1.0f);
    EXPECT_EQ(box.GetFixtures()[0]->GetDensity(), 1.0f);

    // Triggers and edges add nothing: inertia 1 about the origin.
    box.SetIsTrigger(true);
    EXPECT_TRUE(box.GetFixtures()[0]->IsSensor());
    EXPECT_FLOAT_EQ(b2.GetInertia(), 1.0f);
    EXPECT_EQ(b2.GetLocalCenter().x, 0.0f);
    box.SetEnabled(false);
    Add<EdgeCollider2D>(owner);
    EXPECT_FLOAT_EQ(b2.GetInertia(), 1.0f);
    EXPECT_FLOAT_EQ(b2.GetMass(), 10.0f);

    // No material and no default: friction 0.4, bounciness 0.
    float friction = -1, bounciness = -1;
    box.GetFrictionAndBounciness(friction, bounciness);
    EXPECT_FLOAT_EQ(friction, 0.4f);
    EXPECT_EQ(bounciness, 0.0f);
}

TEST_F(Collider2DTest, ABallBouncesOnlyAboveTheVelocityThreshold)
{
    PhysicsMaterial2D& bouncy = *NewObjectOfClass<PhysicsMaterial2D>();
    bouncy.Reset();
    ByteBuilder form;
    form.String("bouncy").F32(0.0f).F32(1.0f);
    ReadObjectStream<BinaryReadTransfer>(form.Get(), bouncy);
    const Box2DAdapter::SolverSettings saved = Box2DAdapter::GetSolverSettings();
    for (const auto& c : {std::pair{1.0f, true}, std::pair{5.0f, false}})
    {
        Box2DAdapter::SolverSettings solver = saved;
        solver.velocityThreshold = c.first;
        Box2DAdapter::SetSolverSettings(solver, GetBox2DWorld());

        GameObject& ground = NewGameObject(Vector3f(0, -0.5f, 0));
        BoxCollider2D& floor = Add<BoxCollider2D>(ground);
        floor.SetSize(Vector2f(10, 1));
        GameObject& ballObject = NewGameObject(Vector3f(0, 0.6f, 0));
        Rigidbody2D& ball = AddBody(ballObject);
        ball.SetGravityScale(0.0f);
        CircleCollider2D& circle = Add<CircleCollider2D>(ballObject);
        circle.SetMaterial(PPtr<PhysicsMaterial2D>(&bouncy));
        circle.Recreate(false, nullptr);
        ball.GetBody()->SetLinearVelocity(b2Vec2(0, -3));
        Step(20);
        EXPECT_EQ(ball.GetVelocity().y > 1.0f, c.second) << "threshold " << c.first;
        DestroyObjectImmediate(&ground);
        DestroyObjectImmediate(&ballObject);
        m_Roots.resize(m_Roots.size() - 2);
    }
    Box2DAdapter::SetSolverSettings(saved, GetBox2DWorld());
    DestroySingleObject(&bouncy);
}
}  // namespace
