// The rectangle utilities: screen points in rect transforms, with and without
// a camera, and pixel snapping of points and rectangles under a canvas.

#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "ScriptInterface/UI/CanvasRectUtility.h"
#include "ScriptInterface/UI/Tests/CanvasTestSupport.h"

namespace
{
class CanvasRectUtilityTest : public CanvasFixture
{
protected:
    static RectTransform& RectOf(GameObject& gameObject)
    {
        return *static_cast<RectTransform*>(gameObject.GetTransform());
    }
    // An overlay canvas whose rectangle starts at (-100.5, -50), at scale 1.
    Canvas& NewSnappingCanvas()
    {
        Canvas& canvas = NewCanvas("Canvas", nullptr, kCanvasScreenSpaceOverlay);
        RectOf(Owner(canvas)).SetSizeDelta(Vector2f(201.0f, 100.0f));
        return canvas;
    }
};

TEST_F(CanvasRectUtilityTest, ScreenPointWithoutCameraCountsTheEdgesAsInside)
{
    GameObject& object = NewObject("Rect", nullptr, {});
    RectTransform& rect = RectOf(object);
    rect.SetSizeDelta(Vector2f(10.0f, 10.0f));
    rect.SetPosition(Vector3f(5.0f, 5.0f, 3.0f));  // the rectangle spans 0..10 in x and y
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {{5.0f, 5.0f}, true},    {{10.0f, 5.0f}, true},    {{0.0f, 0.0f}, true},
        {{5.0f, 10.0f}, true},   {{10.001f, 5.0f}, false}, {{5.0f, -0.001f}, false},
        {{20.0f, 20.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectangleContainsScreenPoint(c.point, &rect, nullptr), c.inside)
            << c.point.x << ", " << c.point.y;
    EXPECT_TRUE(RectangleContainsScreenPoint(Vector2f(500.0f, 500.0f), nullptr, nullptr));
}

TEST_F(CanvasRectUtilityTest, ScreenPointWithCameraHitsEitherTriangle)
{
    const Rectf savedWindow = GetRenderRegistry().GetWindowRect();
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    // One unit a pixel: screen pixel (x, y) looks at world (x, y).
    GameObject& cameraObject = NewObject("Camera", nullptr, {"Camera"});
    Camera& camera = Get<Camera>(cameraObject);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(50.0f);
    cameraObject.GetTransform()->SetPosition(Vector3f(50.0f, 50.0f, -10.0f));
    GameObject& object = NewObject("Rect", nullptr, {});
    RectTransform& rect = RectOf(object);
    rect.SetSizeDelta(Vector2f(10.0f, 10.0f));
    rect.SetPosition(Vector3f(5.0f, 5.0f, 0.0f));

    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {{2.0f, 8.0f}, true},  // the triangle of corners 0, 1, 2
        {{8.0f, 2.0f}, true},  // the triangle of corners 0, 2, 3
        {{15.0f, 5.0f}, false},
        {{5.0f, -3.0f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectangleContainsScreenPoint(c.point, &rect, &camera), c.inside)
            << c.point.x << ", " << c.point.y;
    GetRenderRegistry().SetWindowRect(savedWindow);
}

TEST_F(CanvasRectUtilityTest, PointsSnapToTheCanvasPixelGrid)
{
    Canvas& canvas = NewSnappingCanvas();
    GameObject& element = NewObject("Element", &Owner(canvas), {});
    // Canvas-space x 10.3 snaps to -100.5 + floor(10.3 + 100.5 + 0.5) = 10.5.
    const Vector2f snapped =
        PixelAdjustPoint(Vector2f(10.3f, 7.2f), element.GetTransform(), &canvas);
    EXPECT_FLOAT_EQ(snapped.x, 10.5f);
    EXPECT_FLOAT_EQ(snapped.y, 7.0f);

    // A parent between element and canvas at x 0.3 gives its lost part back.
    GameObject& between = NewObject("Between", &Owner(canvas), {});
    RectOf(between).SetAnchoredPosition(Vector2f(0.3f, 0.0f));
    GameObject& deep = NewObject("Deep", &between, {});
    EXPECT_NEAR(PixelSnappingOffset(*deep.GetTransform(), *Owner(canvas).GetTransform(), 1.0f).x,
                -0.3f, 1e-6f);
    const Vector2f deepSnapped =
        PixelAdjustPoint(Vector2f(10.3f, 7.2f), deep.GetTransform(), &canvas);
    EXPECT_NEAR(deepSnapped.x + 0.3f, 10.5f, 1e-5f);
}

TEST_F(CanvasRectUtilityTest, PointsStayWhereNothingSnaps)
{
    Canvas& canvas = NewSnappingCanvas();
    GameObject& element = NewObject("Element", &Owner(canvas), {});
    const Vector2f point(10.3f, 7.2f);
    EXPECT_EQ(PixelAdjustPoint(point, nullptr, &canvas), point);
    EXPECT_EQ(PixelAdjustPoint(point, element.GetTransform(), nullptr), point);

    // A zero scale makes the element-to-canvas matrix singular.
    element.GetTransform()->SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(PixelAdjustPoint(point, element.GetTransform(), &canvas), point);
    EXPECT_EQ(PixelAdjustRect(&RectOf(element), &canvas), RectOf(element).GetRect());

    Canvas& world = NewCanvas("World");
    GameObject& inWorld = NewObject("InWorld", &Owner(world), {});
    EXPECT_EQ(PixelAdjustPoint(point, inWorld.GetTransform(), &world), point);
}

TEST_F(CanvasRectUtilityTest, RectanglesSnapFromTheirEdgeMidpoints)
{
    Canvas& canvas = NewSnappingCanvas();
    GameObject& element = NewObject("Element", &Owner(canvas), {});
    RectTransform& rect = RectOf(element);
    rect.SetSizeDelta(Vector2f(20.4f, 10.2f));
    rect.SetAnchoredPosition(Vector2f(0.2f, 0.0f));
    // Rect (-10.2, -5.1, 20.4, 10.2) at x 0.2: edge midpoints at canvas x -10.0
    // and 10.4, y -5.1 and 5.1, snapped to -9.5, 10.5, -5 and 5.
    const Rectf snapped = PixelAdjustRect(&rect, &canvas);
    EXPECT_NEAR(snapped.x, -9.7f, 1e-4f);
    EXPECT_NEAR(snapped.width, 20.0f, 1e-4f);
    EXPECT_NEAR(snapped.y, -5.0f, 1e-4f);
    EXPECT_NEAR(snapped.height, 10.0f, 1e-4f);
    EXPECT_EQ(PixelAdjustRect(nullptr, &canvas), Rectf(0.0f, 0.0f, 0.0f, 0.0f));
}
}  // namespace
