// The camera follower's view limits, its smoothing and the target clamp, on
// a camera of the engine's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Services/CameraFollow.h"
#include "GameKits/Gestures/Gestures.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"

namespace DataTests
{
using namespace Game::Services;

namespace
{
using TavixEngine::Vector3;

class CameraFollowTest : public LevelScene
{
protected:
    void SetUp() override
    {
        CreateScreenManager();
        GetScreenManager().SetScreenSize(640, 960);
        LevelScene::SetUp();
    }
    void TearDown() override
    {
        LevelScene::TearDown();
        ReleaseScreenManager();
    }
    // A follower on a camera at (0, 0, -10), started.
    CameraFollow* NewFollow(bool orthographic, float aspect)
    {
        ::GameObject& object = NewGameObject("Eyes", false);
        auto* camera = Managed(object)->AddComponent<TavixEngine::Camera>();
        auto* native = static_cast<::Camera*>(ScriptingObjectGetEnginePtr(camera));
        native->SetOrthographic(orthographic);
        native->SetAspect(aspect);
        Add<Tavix::Gestures::DragRecognizer>(object);
        auto* follow = Add<CameraFollow>(object);
        follow->OrthoHalfHeight = 5.0f;
        Managed(object)->get_transform()->set_position({0.0f, 0.0f, -10.0f});
        Managed(object)->SetActive(true);
        Frame(1.0 / 60);  // its start
        return follow;
    }
    static std::vector<float> Of(Vector3 v) { return {v.x, v.y, v.z}; }
    // A drag of the kit in a state, moved by pixels in its last frame.
    static Tavix::Gestures::Gesture* Drag(Tavix::Gestures::GestureRecognitionState state, float dx,
                                          float dy)
    {
        auto* gesture = New<Tavix::Gestures::Gesture>();
        gesture->State = state;
        gesture->MoveDelta = {dx, dy};
        gesture->TouchCount = 1;
        return gesture;
    }
};

// The target's x stays where the view does not leave the 40 units wide area.
TEST_F(CameraFollowTest, TheTargetStaysWhereTheViewKeepsInsideTheArea)
{
    CameraFollow* ortho = NewFollow(true, 0.75f);
    EXPECT_FLOAT_EQ(ortho->MinX, -16.25f);
    EXPECT_FLOAT_EQ(ortho->MaxX, 16.25f);
    struct Case
    {
        float x, clamped;
    };
    for (const Case c : {Case{30.0f, 16.25f}, Case{-30.0f, -16.25f}, Case{3.0f, 3.0f}})
    {
        ortho->MoveTo(Vector3{c.x, 1.0f, 0.0f});
        ortho->LateUpdate();
        EXPECT_EQ(Of(ortho->TargetPosition), (std::vector<float>{c.clamped, 1.0f, -10.0f})) << c.x;
    }
    // A perspective camera's half width is twice the tangent of half its view
    // at the follower's distance.
    CameraFollow* wide = NewFollow(false, 0.75f);
    wide->FollowCamera->set_fieldOfView(60.0f);
    wide->UpdateBounds();
    EXPECT_NEAR(wide->ViewHalfWidth, 11.547f, 1e-3);
    EXPECT_NEAR(wide->ViewHalfHeight, 11.547f / 0.75f, 1e-3);
    EXPECT_NEAR(wide->MinX, -8.453f, 1e-3);
}

// Without smoothing the camera is on the target in the same frame; with it,
// it closes in; a destroyed transform moves nothing; the locks keep the start.
TEST_F(CameraFollowTest, TheCameraFollowsItsTarget)
{
    CameraFollow* follow = NewFollow(true, 0.75f);
    follow->Smoothing = 0.0f;
    follow->MoveTo(Vector3{4.0f, 2.0f, 0.0f});
    Frame(1.0 / 60);
    EXPECT_EQ(Of(follow->get_transform()->get_position()),
              (std::vector<float>{4.0f, 2.0f, -10.0f}));

    follow->Smoothing = 10.0f;
    follow->MoveTo(Vector3{10.0f, 2.0f, 0.0f});
    Frame(1.0 / 60);
    const float x = follow->get_transform()->get_position().x;
    EXPECT_GT(x, 4.0f);
    EXPECT_LT(x, 10.0f);

    TavixEngine::GameObject* gone = Managed(NewGameObject("Gone"));
    TavixEngine::Transform* transform = gone->get_transform();
    TavixEngine::Object::DestroyImmediate(gone);
    follow->MoveTo(transform);
    EXPECT_EQ(follow->TargetPosition.x, 10.0f);

    follow->LockHorizontal = true;
    follow->JumpTo(Vector3{12.0f, 3.0f, 0.0f});
    Frame(1.0 / 60);
    EXPECT_EQ(Of(follow->get_transform()->get_position()),
              (std::vector<float>{0.0f, 3.0f, -10.0f}));
}

// A follower without a camera, or without the drag recogniser, warns and
// switches itself off.
TEST_F(CameraFollowTest, WithoutACameraOrADragRecognizerTheFollowerSwitchesOff)
{
    TestLog::ExpectWarning(std::string(kRequiredComponentWarningHead) + "Blind" +
                           kRequiredComponentWarningTail);
    auto* blind = AddNew<CameraFollow>("Blind");
    Frame(1.0 / 60);
    EXPECT_FALSE(blind->get_enabled());

    TestLog::ExpectWarning(std::string(kRequiredComponentWarningHead) + "Stiff" +
                           kRequiredComponentWarningTail);
    ::GameObject& object = NewGameObject("Stiff", false);
    Managed(object)->AddComponent<TavixEngine::Camera>();
    auto* stiff = Add<CameraFollow>(object);
    Managed(object)->SetActive(true);
    Frame(1.0 / 60);
    EXPECT_FALSE(stiff->get_enabled());
}

// A held drag pushes the target against the finger by its centimetres (160
// pixels an inch); an ended drag or a switched-off drag is dropped at once.
TEST_F(CameraFollowTest, ADragPushesTheTargetAgainstTheFinger)
{
    using State = Tavix::Gestures::GestureRecognitionState;
    CameraFollow* follow = NewFollow(true, 0.75f);
    follow->Smoothing = 0.0f;
    follow->DragFactor = 2.0f;
    follow->OnDrag(Drag(State::InProgress, 160.0f, -80.0f));
    Frame(1.0 / 60);
    EXPECT_NEAR(follow->TargetPosition.x, -5.08f, 1e-4);
    EXPECT_NEAR(follow->TargetPosition.y, 2.54f, 1e-4);
    EXPECT_NEAR(follow->get_transform()->get_position().x, -5.08f, 1e-4);

    struct Case
    {
        const char* what;
        State state;
        bool enabled;
    };
    for (const Case c :
         {Case{"ended", State::Ended, true}, Case{"drag switched off", State::InProgress, false}})
    {
        follow->set_DragEnabled(c.enabled);
        follow->OnDrag(Drag(c.state, 160.0f, 0.0f));
        EXPECT_EQ(follow->ActiveDrag, nullptr) << c.what;
        Frame(1.0 / 60);
        EXPECT_NEAR(follow->TargetPosition.x, -5.08f, 1e-4) << c.what;
    }
}

// A view wider than the area stays on the area's centre, whatever the
// target; Configure moves the start, sets the distance and refits the view.
TEST_F(CameraFollowTest, AViewWiderThanTheAreaStaysCentredAndConfigure)
{
    CameraFollow* follow = NewFollow(true, 0.75f);
    follow->AreaWidth = 4.0f;
    follow->UpdateBounds();
    EXPECT_FLOAT_EQ(follow->MinX, 1.75f);
    EXPECT_FLOAT_EQ(follow->MaxX, -1.75f);
    for (float x : {-30.0f, 0.0f, 30.0f})
    {
        follow->TargetPosition.x = x;
        follow->LateUpdate();
        EXPECT_EQ(follow->TargetPosition.x, 0.0f) << x;
    }

    CameraFollow* wide = NewFollow(false, 1.0f);
    wide->Configure(Vector3{1.0f, 2.0f, -10.0f}, Vector3{0.0f, 1.0f, 0.0f}, 5.0f, 60.0f);
    EXPECT_EQ(Of(wide->StartPosition), (std::vector<float>{1.0f, 3.0f, -10.0f}));
    EXPECT_EQ(wide->Distance, 5.0f);
    EXPECT_NEAR(wide->ViewHalfWidth, 5.7735f, 1e-3);
    EXPECT_NEAR(wide->MaxX, 20.0f - 5.7735f, 1e-3);
}
}  // namespace
}  // namespace DataTests
