// The pan and zoom camera and the bounded drag on cameras of the engine's
// own, with gestures of the kit made by hand and raw touches of the pool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Services/BoundedCameraDrag.h"
#include "Game/Services/CameraFollow.h"
#include "Game/Services/CameraPanZoom.h"
#include "GameKits/Gestures/Gestures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace DataTests
{
using namespace Game::Services;
#define DRAG_WATCH_MEMBERS(X)                                                                      \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, TavixEngine::Vector3, last, kScriptingFieldPublic)                                    \
    X(Method, Heard)

// Keeps each offset the bounded drag reports.
class DragWatch : public System::Object
{
    TAVIX_MANAGED_CLASS(DragWatch, System::Object)

    void Heard(BoundedCameraDrag*, TavixEngine::Vector3 offset)
    {
        ++count;
        last = offset;
    }
    TAVIX_MANAGED_MEMBERS(DRAG_WATCH_MEMBERS)
};

namespace
{
using Tavix::Gestures::Gesture;
using Tavix::Gestures::GesturePhase;
using Tavix::Gestures::GestureRecognitionState;
using TavixEngine::Vector3;

constexpr double kStep = 1.0 / 60;

class CameraDragTest : public LevelScene
{
protected:
    void SetUp() override
    {
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        LevelScene::SetUp();
        SetTouchScreenSize(640, 960);
        SetTouchRenderingView(&m_View);
        ResetTouches();
    }
    void TearDown() override
    {
        LevelScene::TearDown();
        ShutdownTouchInput();
        SetTouchRenderingView(nullptr);
        ReleaseScreenManager();
    }
    // A camera at (0, 0, -10) with the drag recogniser, not yet active.
    ::GameObject& NewEyes(bool orthographic, float aspect, float size = 5.0f)
    {
        ::GameObject& object = NewGameObject("Eyes", false);
        camera = Managed(object)->AddComponent<TavixEngine::Camera>();
        auto* native = static_cast<::Camera*>(ScriptingObjectGetEnginePtr(camera));
        native->SetOrthographic(orthographic);
        native->SetAspect(aspect);
        camera->set_orthographicSize(size);
        Add<Tavix::Gestures::DragRecognizer>(object);
        Managed(object)->get_transform()->set_position({0.0f, 0.0f, -10.0f});
        return object;
    }
    CameraPanZoom* NewPanZoom(bool orthographic, float aspect, float width = 40.0f,
                              float height = 40.0f)
    {
        ::GameObject& object = NewEyes(orthographic, aspect);
        auto* pan = Add<CameraPanZoom>(object);
        pan->Camera = camera;
        pan->AreaWidth = width;
        pan->AreaHeight = height;
        Managed(object)->SetActive(true);
        Frame(kStep);  // its start
        return pan;
    }
    static Gesture* Drag(GesturePhase phase, int32_t touches, float dx, float dy)
    {
        auto* gesture = New<Gesture>();
        gesture->Phase = phase;
        gesture->State = phase == GesturePhase::Ended ? GestureRecognitionState::Ended
                                                      : GestureRecognitionState::InProgress;
        gesture->TouchCount = touches;
        gesture->MoveDelta = {dx, dy};
        gesture->StartTime = TavixEngine::Time::get_time();
        return gesture;
    }
    Vector3 At() { return camera->get_transform()->get_position(); }
    // Finger 1 at a view point in the phase, then the frame.
    void Touch(int32_t phase, float x, float y)
    {
        if (phase == kTouchBegan)
            m_Last = {x, y};
        PlatformTouch touch = {1, &m_View, {x, y}, m_Last, m_Clock += 0.5, 1, phase};
        m_Last = {x, y};
        UpdateTouchesFromEvent(&touch, 1, &touch, phase == kTouchEnded ? 0 : 1);
        AdvanceTouchFrame();
        Frame(kStep);
    }

    TavixEngine::Camera* camera = nullptr;
    TouchView m_View = {{0.0f, 0.0f}, {640.0f, 960.0f}};
    Vector2f m_Last;
    double m_Clock = 0.0;
    ScopedManager<InputManager> m_Input{kInputManagerSlot};
};

// The view's half extents by the projection, the limits they leave in the
// area, and the zoom-out limit from the area at start.
TEST_F(CameraDragTest, ThePanZoomViewFitsTheArea)
{
    struct Case
    {
        bool orthographic;
        float aspect, width, height;
        float halfWidth, halfHeight, maxX, maxY, maxSize;
    };
    const Case cases[] = {
        {true, 0.5f, 40, 40, 2.5f, 5.0f, 17.5f, 15.0f, 40.0f},
        {true, 2.0f, 40, 30, 10.0f, 5.0f, 10.0f, 10.0f, 15.0f},
        {false, 1.0f, 40, 40, 11.547f, 11.547f, 8.453f, 8.453f, 20.0f},
    };
    for (const Case& c : cases)
    {
        CameraPanZoom* pan = NewPanZoom(c.orthographic, c.aspect, c.width, c.height);
        if (!c.orthographic)
        {
            camera->set_fieldOfView(60.0f);
            pan->UpdateBounds();
        }
        EXPECT_NEAR(pan->ViewHalfWidth, c.halfWidth, 1e-3) << c.aspect;
        EXPECT_NEAR(pan->ViewHalfHeight, c.halfHeight, 1e-3) << c.aspect;
        EXPECT_NEAR(pan->MaxX, c.maxX, 1e-3) << c.aspect;
        EXPECT_NEAR(pan->MinX, -c.maxX, 1e-3) << c.aspect;
        EXPECT_NEAR(pan->MaxY, c.maxY, 1e-3) << c.aspect;
        EXPECT_NEAR(pan->MinY, -c.maxY, 1e-3) << c.aspect;
        EXPECT_FLOAT_EQ(pan->MaxOrthoSize, c.maxSize) << c.aspect;
        TavixEngine::Object::DestroyImmediate(pan->get_gameObject());
    }
    // After the frame's moves the camera is kept inside the limits.
    NewPanZoom(true, 0.5f);
    camera->get_transform()->set_position({30.0f, -30.0f, -10.0f});
    Frame(kStep);
    EXPECT_EQ(At().x, 17.5f);
    EXPECT_EQ(At().y, -15.0f);
}

// A zoom past a limit stays just inside it; a pinch gesture's gap change zooms.
TEST_F(CameraDragTest, ZoomStopsJustInsideItsLimits)
{
    CameraPanZoom* pan = NewPanZoom(true, 1.0f);
    ASSERT_FLOAT_EQ(pan->MaxOrthoSize, 20.0f);
    pan->Zoom(1000.0f);
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 19.999f);
    EXPECT_NEAR(pan->MaxX, 20.0f - 19.999f, 1e-4);  // the bounds follow
    pan->Zoom(-1000.0f);
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), 0.999f);

    camera->set_orthographicSize(5.0f);
    auto* pinch = New<Tavix::Gestures::PinchGesture>();
    pinch->Delta = 20.0f;
    pan->OnDrag(Drag(GesturePhase::Updated, 1, 0.0f, 0.0f));
    pan->OnPinch(pinch);
    Frame(kStep);
    EXPECT_NEAR(camera->get_orthographicSize(), 5.999f, 1e-4);
    pinch->Delta = 0.0f;  // a still pinch leaves the size alone
    Frame(kStep);
    EXPECT_NEAR(camera->get_orthographicSize(), 5.999f, 1e-4);
}

// A swipe faster than the minimum speed drifts on, slowing to rest over the
// inertia's duration; a slow one does not; a new drag stops the drift.
TEST_F(CameraDragTest, ASwipeDriftsOnAndSlowsToRest)
{
    struct Case
    {
        float pixels, speed;
    };
    CameraPanZoom* pan = NewPanZoom(true, 0.5f);
    for (const Case c : {Case{80.0f, 160.0f}, Case{40.0f, 0.0f}, Case{50.0f, 0.0f}})
    {
        pan->DragBy({c.pixels, 0.0f}, 0.5f);
        EXPECT_FLOAT_EQ(pan->InertiaSpeed, c.speed) << c.pixels;
    }

    // Through the gestures: started stops, updated moves against the finger
    // at 1.5 pixels' worth a frame, ended releases, then the drift.
    pan->InertiaSpeed = 300.0f;
    pan->OnDrag(Drag(GesturePhase::Started, 1, 0.0f, 0.0f));
    Frame(kStep);
    EXPECT_EQ(pan->InertiaSpeed, 0.0f);
    EXPECT_EQ(pan->PanSpeedX, 1.5f);
    camera->get_transform()->set_position({0.0f, 0.0f, -10.0f});
    pan->OnDrag(Drag(GesturePhase::Updated, 1, 80.0f, 0.0f));
    pan->DragGesture->StartTime -= 0.25f;
    Frame(kStep);
    const float moved = At().x;
    EXPECT_NEAR(moved, -80.0f * 1.5f * TavixEngine::Time::get_deltaTime(), 1e-4);
    EXPECT_GT(pan->InertiaSpeed, 100.0f);
    pan->OnDrag(Drag(GesturePhase::Ended, 1, 0.0f, 0.0f));
    Frame(kStep);
    EXPECT_FLOAT_EQ(pan->ReleaseTime, TavixEngine::Time::get_time());
    EXPECT_EQ(At().x, moved);
    pan->DragGesture->TouchCount = 0;
    Frame(kStep);
    EXPECT_LT(At().x, moved);
    for (int i = 0; i < 60; ++i)
        Frame(kStep);
    EXPECT_EQ(pan->InertiaSpeed, 0.0f);
    const float rest = At().x;
    Frame(kStep);
    EXPECT_EQ(At().x, rest);
}

// The locks keep the start on their axis; raw touches move against the
// finger, a touch going down stops the drift and one lifting releases.
TEST_F(CameraDragTest, LocksAndRawTouches)
{
    CameraPanZoom* pan = NewPanZoom(true, 0.5f);
    pan->LockVertical = true;
    pan->DragBy({80.0f, 80.0f}, 0.5f);
    EXPECT_NEAR(At().x, -80.0f * 1.5f * TavixEngine::Time::get_deltaTime(), 1e-4);
    EXPECT_EQ(At().y, 0.0f);
    EXPECT_EQ(At().z, -10.0f);

    pan->LockVertical = false;
    pan->UseGestures = false;
    camera->get_transform()->set_position({0.0f, 0.0f, -10.0f});
    pan->InertiaSpeed = 300.0f;
    Touch(kTouchBegan, 300, 400);
    EXPECT_EQ(pan->InertiaSpeed, 0.0f);
    Touch(kTouchMoved, 340, 380);  // 40 right, 20 up on the screen
    EXPECT_LT(At().x, 0.0f);
    EXPECT_LT(At().y, 0.0f);
    Touch(kTouchEnded, 340, 380);
    EXPECT_FLOAT_EQ(pan->ReleaseTime, TavixEngine::Time::get_time());
}

// The bounded drag's area: an edge showing past a fifth of the viewport pulls
// the target back, the maximum end deciding when both show.
TEST_F(CameraDragTest, TheAreaPullsTheTargetBack)
{
    ::GameObject& object = NewEyes(true, 1.0f);
    auto* drag = Add<BoundedCameraDrag>(object);
    Managed(object)->SetActive(true);
    Frame(kStep);
    drag->set_enabled(false);
    camera->get_transform()->set_position({0.0f, 0.0f, -10.0f});
    EXPECT_NEAR(drag->RightExtent.x, 5.0f, 1e-4);
    EXPECT_NEAR(drag->TopExtent.y, 5.0f, 1e-4);
    struct Case
    {
        const char* what;
        float minX, maxX, minY, maxY;
        float x, y;
    };
    const Case cases[] = {
        {"area around the view", -20, 20, -20, 20, 3.0f, 4.0f},
        {"view wider than the area", -2, 2, -2, 2, 6.9f, 7.1f},
        {"left edge in view", 0, 20, -20, 20, -4.9f, 4.0f},
        {"top edge in view", -20, 20, -20, 0, 3.0f, 5.1f},
    };
    for (const Case& c : cases)
    {
        drag->AreaMin = {c.minX, c.minY, 0.0f};
        drag->AreaMax = {c.maxX, c.maxY, 0.0f};
        const Vector3 at = drag->ClampToArea(3.0f, 4.0f);
        EXPECT_NEAR(at.x, c.x, 1e-4) << c.what;
        EXPECT_NEAR(at.y, c.y, 1e-4) << c.what;
        EXPECT_EQ(at.z, -10.0f) << c.what;
    }
}

// A held drag moves the target against the finger and reports the offset; an
// ended one moves nothing more; without smoothing the camera is on the target.
TEST_F(CameraDragTest, TheBoundedDragReportsItsOffset)
{
    ::GameObject& object = NewEyes(true, 1.0f);
    auto* drag = Add<BoundedCameraDrag>(object);
    drag->Smoothing = 0.0f;
    Managed(object)->SetActive(true);
    Frame(kStep);
    drag->AreaMin = {-50.0f, -50.0f, 0.0f};
    drag->AreaMax = {50.0f, 50.0f, 0.0f};
    drag->JumpTo(Vector3{0.0f, 0.0f, 0.0f});
    EXPECT_EQ(At().z, -10.0f);
    auto* watch = New<DragWatch>();
    auto* handler = CameraDraggedHandler::Bind<&DragWatch::Heard>(watch);
    BoundedCameraDrag::add_Dragged(handler);
    drag->OnDrag(Drag(GesturePhase::Updated, 1, 160.0f, 80.0f));
    Frame(kStep);
    BoundedCameraDrag::remove_Dragged(handler);
    EXPECT_EQ(watch->count, 1);
    EXPECT_NEAR(watch->last.x, 2.54f, 1e-4);
    EXPECT_NEAR(watch->last.y, 1.27f, 1e-4);
    EXPECT_NEAR(At().x, -2.54f, 1e-4);
    EXPECT_NEAR(At().y, -1.27f, 1e-4);

    drag->OnDrag(Drag(GesturePhase::Ended, 1, 160.0f, 80.0f));
    EXPECT_EQ(drag->ActiveDrag, nullptr);
    Frame(kStep);
    EXPECT_NEAR(At().x, -2.54f, 1e-4);
}

// Without the drag recogniser the bounded drag warns and switches off.
TEST_F(CameraDragTest, WithoutADragRecognizerTheBoundedDragSwitchesOff)
{
    TestLog::ExpectWarning(std::string(kRequiredComponentWarningHead) + "Loose" +
                           kBoundsWarningTail);
    ::GameObject& object = NewGameObject("Loose", false);
    Managed(object)->AddComponent<TavixEngine::Camera>();
    auto* drag = Add<BoundedCameraDrag>(object);
    Managed(object)->SetActive(true);
    Frame(kStep);
    EXPECT_FALSE(drag->get_enabled());
}
}  // namespace
}  // namespace DataTests

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::DragWatch, "Game.Data.Tests", "DataTests", "DragWatch",
                                 DRAG_WATCH_MEMBERS);
