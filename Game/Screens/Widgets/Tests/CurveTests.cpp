// Bezier maths, the four-point curve, the spline's segments, handles, modes
// and loop, the follower's passes and the decorator's layout.

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Screens/Widgets/CurveMovers.h"
#include "Game/Screens/Widgets/Tests/ScreenScene.h"

namespace ScreenTests
{
namespace
{
using CurveTest = ScreenScene;

// Compares curve points, directions and handles with fixed numbers, first for the bare maths and
// then for components living in a test scene. Many expectations rest on the starting shape of a
// new path or spline: control points one unit apart on the x axis, from (1, 0, 0) to (4, 0, 0),
// with each added segment appending three more. In a spline, points 0, 3, 6 and so on are segment
// ends, and their neighbours are the handles that modes and looping move. Followers are stepped by
// Advance or by whole frames, while the decorator does its work when its object becomes active.
const Vector3 kP0{0, 0, 0}, kP1{1, 2, 0}, kP2{3, 2, 0}, kP3{4, 0, 0};

TEST(BezierMathTest, PointsAndDerivativesClampTExceptTheQuadraticDerivative)
{
    struct Case
    {
        const char* what;
        Vector3 actual;
        Vector3 expected;
    };
    // Worked from the four points above: the cubic at 0.5 is (p0 + 3 p1 + 3 p2 + p3) / 8, so x =
    // (0 + 3 + 9 + 4) / 8 = 2 and y = 12 / 8 = 1.5. The cubic derivative at 2 is clamped to t = 1
    // and gives 3 (p3 - p2) = (3, -6). A clamped quadratic derivative at 2 would be (4, 0), so (6,
    // -4) proves that t is used as given.
    const Case cases[] = {
        {"cubic at 0", BezierMath::CubicPoint(kP0, kP1, kP2, kP3, 0.0f), kP0},
        {"cubic at 0.5", BezierMath::CubicPoint(kP0, kP1, kP2, kP3, 0.5f), {2, 1.5f, 0}},
        {"cubic at 1", BezierMath::CubicPoint(kP0, kP1, kP2, kP3, 1.0f), kP3},
        {"cubic at 1.5", BezierMath::CubicPoint(kP0, kP1, kP2, kP3, 1.5f), kP3},
        {"cubic at -1", BezierMath::CubicPoint(kP0, kP1, kP2, kP3, -1.0f), kP0},
        {"cubic derivative at 0", BezierMath::CubicDerivative(kP0, kP1, kP2, kP3, 0.0f), {3, 6, 0}},
        {"cubic derivative at 2",
         BezierMath::CubicDerivative(kP0, kP1, kP2, kP3, 2.0f),
         {3, -6, 0}},
        {"quadratic at 0.5", BezierMath::QuadraticPoint(kP0, kP1, kP2, 0.5f), {1.25f, 1.5f, 0}},
        {"quadratic at 2", BezierMath::QuadraticPoint(kP0, kP1, kP2, 2.0f), kP2},
        // 2(1 - 2)(p1 - p0) + 2 * 2 (p2 - p1), unclamped
        {"quadratic derivative at 2",
         BezierMath::QuadraticDerivative(kP0, kP1, kP2, 2.0f),
         {6, -4, 0}},
        {"quadratic derivative at -1",
         BezierMath::QuadraticDerivative(kP0, kP1, kP2, -1.0f),
         {0, 8, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(c.actual, c.expected)) << c.what;
}

TEST_F(CurveTest, APathGivesLocalPointsAndWorldDirections)
{
    CurvePath* path = AddNew<CurvePath>("Path");
    // Fatal on a mismatch, because elements 0 to 3 are written below.
    ASSERT_EQ(path->Points->get_Length(), 4);
    EXPECT_TRUE(Near(path->GetPoint(0.0f), {1, 0, 0}));
    EXPECT_TRUE(Near(path->GetPoint(1.0f), {4, 0, 0}));
    (*path->Points)[0] = kP0;
    (*path->Points)[1] = kP1;
    (*path->Points)[2] = kP2;
    (*path->Points)[3] = kP3;
    TavixEngine::Transform* transform = path->get_transform();
    transform->set_position({10, 0, 0});
    transform->set_localScale({2, 2, 2});
    // The point stays local; the velocity is scaled but not moved.
    EXPECT_TRUE(Near(path->GetPoint(0.5f), {2, 1.5f, 0}));
    // The local velocity at 0 is 3 (p1 - p0) = (3, 6), doubled by the scale. The offset of 10 must
    // not appear, since a velocity has no position.
    EXPECT_TRUE(Near(path->GetVelocity(0.0f), {6, 12, 0}));
    EXPECT_TRUE(Near(path->GetDirection(0.0f), Vector3{1, 2, 0}.get_normalized()));
    // Restores the evenly spaced points, whose midpoint is x = 2.5. The transform is still moved
    // and scaled, which again must not affect GetPoint.
    path->Reset();
    EXPECT_TRUE(Near(path->GetPoint(0.5f), {2.5f, 0, 0}));
}

TEST_F(CurveTest, ASplineChoosesItsSegmentAndTransformsThePoint)
{
    CurveSpline* spline = AddNew<CurveSpline>("Spline");
    spline->AddCurve();
    // Neighbouring segments share an end, so two segments need 4 + 3 = 7 points.
    ASSERT_EQ(spline->get_ControlPointCount(), 7);
    ASSERT_EQ(spline->get_CurveCount(), 2);
    spline->get_transform()->set_position({10, 0, 0});
    // The control points are evenly spaced, so x grows evenly with t. For t = 0.25, two segments
    // give 0.5, which is the middle of the first: local 2.5, and 12.5 with the offset. For 0.75
    // the scaled value is 1.5, the middle of the second: 5.5, or 15.5. At t = 1 the end of the
    // last segment has to be used, as there is no third one.
    const struct
    {
        float t;
        float x;
    } cases[] = {
        {-0.5f, 11}, {0.0f, 11}, {0.25f, 12.5f}, {0.75f, 15.5f}, {1.0f, 17}, {3.0f, 17},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Near(spline->GetPoint(c.t), {c.x, 0, 0})) << c.t;
    EXPECT_TRUE(Near(spline->GetDirection(1.0f), {1, 0, 0}));
}

TEST_F(CurveTest, MovingASegmentEndMovesBothItsHandles)
{
    CurveSpline* spline = AddNew<CurveSpline>("Spline");
    spline->AddCurve();
    // Raises point 3 by 1, and handles 2 and 4 take the same shift. Handle 1 belongs to point 0
    // and stays.
    spline->SetControlPoint(3, {4, 1, 0});
    EXPECT_TRUE(Near(spline->GetControlPoint(2), {3, 1, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(4), {5, 1, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(1), {2, 0, 0}));
    // The last point has one handle.
    spline->SetControlPoint(6, {7, -1, 0});
    EXPECT_TRUE(Near(spline->GetControlPoint(5), {6, -1, 0}));
    // A new segment starts from the moved end.
    spline->AddCurve();
    // The three new points continue from the end at (7, -1) in steps of 1 along x, giving x = 8, 9
    // and 10.
    EXPECT_TRUE(Near(spline->GetControlPoint(7), {8, -1, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(9), {10, -1, 0}));
    // One mode per segment end: points 0, 3, 6 and 9.
    EXPECT_EQ(spline->Modes->get_Length(), 4);
}

TEST_F(CurveTest, AlignedAndMirroredPointsTurnTheEnforcedHandle)
{
    // Each component of a unit vector at 45 degrees. Moving handle 2 to (3, 1) puts it at (-1, 1)
    // from point 3, so an aligned handle 4 of length 1 lands at (h, -h) from that point.
    const float h = std::sqrt(0.5f);
    struct Case
    {
        CurveSplinePointMode mode;
        int32_t moved;  // the handle set last; the other one is enforced
        Vector3 to;
        int32_t enforced;
        Vector3 expected;
    };
    // Aligned keeps the enforced handle's own length, while mirrored copies the moved handle's:
    // handle 4 at (6, 1) is (2, 1) from point 3, so handle 2 goes to (4 - 2, 0 - 1) = (2, -1).
    const Case cases[] = {
        // Handle 2 at (3, 1): handle 4 keeps its length 1 and turns opposite.
        {CurveSplinePointMode::Aligned, 2, {3, 1, 0}, 4, {4 + h, -h, 0}},
        {CurveSplinePointMode::Mirrored, 2, {3, 1, 0}, 4, {5, -1, 0}},
        // Handle 4 moved: handle 2 (length 1) turns instead.
        {CurveSplinePointMode::Aligned, 4, {4, 2, 0}, 2, {4, -1, 0}},
        {CurveSplinePointMode::Mirrored, 4, {6, 1, 0}, 2, {2, -1, 0}},
        {CurveSplinePointMode::Free, 2, {3, 1, 0}, 4, {5, 0, 0}},
        // Any other value mirrors.
        {CurveSplinePointMode(7), 2, {3, 1, 0}, 4, {5, -1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode));
        // A new spline for each case, since every case expects the handles to start one unit
        // either side of (4, 0).
        CurveSpline* spline = AddNew<CurveSpline>("Spline");
        spline->AddCurve();
        spline->SetControlPointMode(3, c.mode);
        // The mode was set through point 3 but is read through handle 4: an end and its two
        // handles share one mode.
        EXPECT_EQ(spline->GetControlPointMode(4), c.mode);
        spline->SetControlPoint(c.moved, c.to);
        // The handle just set must stay exactly where it was put; only the opposite one gives way.
        EXPECT_TRUE(Near(spline->GetControlPoint(c.moved), c.to));
        EXPECT_TRUE(Near(spline->GetControlPoint(c.enforced), c.expected));
    }
}

TEST_F(CurveTest, AnOpenSplineNeverEnforcesItsEndsButALoopDoes)
{
    CurveSpline* spline = AddNew<CurveSpline>("Spline");
    spline->AddCurve();
    // Both ends are mirrored, but on an open spline each has just one handle, so there is nothing
    // to turn when handles 1 and 5 move.
    spline->SetControlPointMode(0, CurveSplinePointMode::Mirrored);
    spline->SetControlPointMode(6, CurveSplinePointMode::Mirrored);
    spline->SetControlPoint(1, {2, 5, 0});
    spline->SetControlPoint(5, {6, 5, 0});
    EXPECT_TRUE(Near(spline->GetControlPoint(0), {1, 0, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(6), {7, 0, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(1), {2, 5, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(5), {6, 5, 0}));

    // Closed, point 0 and the last point are one: the last follows point 0,
    // whose mirrored mode now turns handle 1 opposite handle 5.
    spline->set_Loop(true);
    EXPECT_TRUE(spline->get_Loop());
    EXPECT_EQ(spline->GetControlPointMode(6), CurveSplinePointMode::Mirrored);
    EXPECT_TRUE(Near(spline->GetControlPoint(6), {1, 0, 0}));
    // Handle 5 at (6, 5) is (5, 5) from the joined point (1, 0), so handle 1 is placed at (1 - 5,
    // 0 - 5).
    EXPECT_TRUE(Near(spline->GetControlPoint(1), {-4, -5, 0}));
    // Either end moves both handles around it and the other end with it.
    spline->SetControlPoint(0, {1, 1, 0});
    EXPECT_TRUE(Near(spline->GetControlPoint(6), {1, 1, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(5), {6, 6, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(1), {-4, -4, 0}));
    spline->SetControlPoint(6, {1, 2, 0});
    EXPECT_TRUE(Near(spline->GetControlPoint(0), {1, 2, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(5), {6, 7, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(1), {-4, -3, 0}));
    // A loop's new segment ends on point 0 again, and handle 1 mirrors the
    // new last handle.
    spline->AddCurve();
    // The added points would run on to (2, 2), (3, 2) and (4, 2), but the last is pulled back to
    // point 0 at (1, 2). Handle 8 stays at (3, 2), and mirroring it about (1, 2) puts handle 1 at
    // (-1, 2).
    ASSERT_EQ(spline->get_ControlPointCount(), 10);
    EXPECT_TRUE(Near(spline->GetControlPoint(9), {1, 2, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(8), {3, 2, 0}));
    EXPECT_TRUE(Near(spline->GetControlPoint(1), {-1, 2, 0}));
    EXPECT_EQ(spline->GetControlPointMode(9), CurveSplinePointMode::Mirrored);

    spline->Reset();
    EXPECT_EQ(spline->get_ControlPointCount(), 4);
    EXPECT_EQ(spline->GetControlPointMode(0), CurveSplinePointMode::Free);
    EXPECT_EQ(spline->GetControlPointMode(3), CurveSplinePointMode::Free);
}

TEST_F(CurveTest, AFollowerEndsWrapsOrReflectsItsPass)
{
    struct Case
    {
        const char* what;
        FollowerMode mode;
        float duration;
        float progress;
        bool forward;
        float dt;
        float expected;
        bool expectedForward;
    };
    // A step adds dt / duration, or subtracts it when going back. From 0.9 a step of 0.3 reaches
    // 1.2, which reflects to 2 - 1.2 = 0.8, wraps to 0.2 or stops at 1. Going back from 0.1
    // reaches -0.2, which becomes 0.2 and turns the follower forward.
    const Case cases[] = {
        {"ping-pong reflects", FollowerMode::PingPong, 1.0f, 0.9f, true, 0.3f, 0.8f, false},
        {"once stops", FollowerMode::Once, 1.0f, 0.9f, true, 0.3f, 1.0f, true},
        {"loop wraps", FollowerMode::Loop, 1.0f, 0.9f, true, 0.3f, 0.2f, true},
        {"back below 0 turns", FollowerMode::PingPong, 1.0f, 0.1f, false, 0.3f, 0.2f, true},
        {"slower pass", FollowerMode::Once, 2.0f, 0.0f, true, 0.5f, 0.25f, true},
        // A duration of 0 or less would make progress infinite or NaN.
        {"zero duration", FollowerMode::Loop, 0.0f, 0.0f, true, 0.3f, 0.0f, true},
        {"negative duration", FollowerMode::PingPong, -1.0f, 0.0f, true, 0.3f, 0.0f, true},
    };
    CurvePath* path = AddNew<CurvePath>("Path");
    path->get_transform()->set_position({0, 5, 0});  // the follower takes local points
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CurvePathFollower* follower = AddNew<CurvePathFollower>("Follower");
        // Checks the starting direction before the case overwrites it.
        EXPECT_TRUE(follower->GoingForward);
        follower->Curve = path;
        follower->Mode = c.mode;
        follower->Duration = c.duration;
        follower->Progress = c.progress;
        follower->GoingForward = c.forward;
        follower->Advance(c.dt);
        EXPECT_NEAR(follower->Progress, c.expected, 1e-6f);
        EXPECT_EQ(follower->GoingForward, c.expectedForward);
        // Holds for the zero and negative durations too: progress stays at 0, but the follower is
        // still placed at the start of the curve.
        EXPECT_TRUE(
            Near(follower->get_transform()->get_localPosition(), path->GetPoint(c.expected)));
    }
}

TEST_F(CurveTest, AFollowerMovesEveryFrameAndLooksAlongTheCurve)
{
    CurvePath* path = AddNew<CurvePath>("Path");
    (*path->Points)[1] = {1, 3, 0};
    CurvePathFollower* follower = AddNew<CurvePathFollower>("Follower");
    follower->Curve = path;
    follower->Duration = 1.0f;
    follower->LookForward = true;
    Frame(0.02);
    Frame(0.02);
    // Makes sure the frames really advanced the follower; the checks below then use whatever
    // progress was reached instead of assuming an exact frame time.
    ASSERT_GT(follower->Progress, 0.0f);
    TavixEngine::Transform* transform = follower->get_transform();
    EXPECT_TRUE(Near(transform->get_localPosition(), path->GetPoint(follower->Progress)));
    // A looser tolerance than for the position, because the forward vector is read back from a
    // rotation.
    EXPECT_TRUE(Near(transform->get_forward(), path->GetDirection(follower->Progress), 1e-4f));
}

TEST_F(CurveTest, TheDecoratorSpacesItsCopiesAlongTheSpline)
{
    struct Case
    {
        const char* what;
        int32_t frequency;
        int32_t items;
        bool loop;
        std::vector<float> ts;  // where the copies land, in order
    };
    // The number of copies is frequency times items. An open spline puts the last copy at t = 1,
    // so four copies are 1/3 apart. On a loop t = 1 is the same place as t = 0, so three copies
    // are also 1/3 apart and stop at 2/3.
    const Case cases[] = {
        {"one copy", 1, 1, false, {0.0f}},
        {"two on an open spline", 2, 1, false, {0.0f, 1.0f}},
        {"two items twice, open", 2, 2, false, {0.0f, 1.0f / 3, 2.0f / 3, 1.0f}},
        {"three on a loop", 3, 1, true, {0.0f, 1.0f / 3, 2.0f / 3}},
        {"no frequency", 0, 2, false, {}},
        {"no items", 2, 0, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CurveSpline* spline = AddNew<CurveSpline>("Spline");
        spline->AddCurve();
        // Bends the second segment, so the copies do not all face the same way and the direction
        // check means something.
        spline->SetControlPoint(4, {5, 2, 0});
        spline->set_Loop(c.loop);
        // Sets the spline apart from the decorator at the origin, so copies placed in the wrong
        // space would miss by 3 along z.
        spline->get_transform()->set_position({0, 0, 3});
        auto* items = System::ArrayOf<TavixEngine::Transform*>::New(c.items);
        for (int32_t i = 0; i < c.items; ++i)
            (*items)[i] = Managed(NewGameObject("Item"))->get_transform();

        // Created inactive so that the spline, frequency and items are all set before the object
        // wakes and makes its copies.
        GameObject& host = NewGameObject("Decorator", false);
        auto* decorator = Add<CurveSplineDecorator>(host);
        decorator->Spline = spline;
        decorator->Frequency = c.frequency;
        decorator->LookForward = true;
        decorator->Items = items;
        Managed(host)->SetActive(true);  // awake

        TavixEngine::Transform* parent = decorator->get_transform();
        // The item objects are not parented to the decorator, so its children are the copies
        // alone. Either factor being 0 must leave none.
        ASSERT_EQ(parent->get_childCount(), int32_t(c.ts.size()));
        for (int32_t i = 0; i < parent->get_childCount(); ++i)
        {
            TavixEngine::Transform* copy = parent->GetChild(i);
            // Items are used in turn, so copy i comes from item i % items: 0, 1, 0, 1 for two
            // items used twice. With no items there are no children, and the division by zero is
            // not reached.
            EXPECT_NE(copy, (*items)[i % c.items]);
            // Placed before it was parented to the decorator at the origin.
            EXPECT_TRUE(Near(copy->get_position(), spline->GetPoint(c.ts[size_t(i)]))) << i;
            EXPECT_TRUE(Near(copy->get_forward(), spline->GetDirection(c.ts[size_t(i)]), 1e-4f))
                << i;
        }
    }
}
}  // namespace
}  // namespace ScreenTests
