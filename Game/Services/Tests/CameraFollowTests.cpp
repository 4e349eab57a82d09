// The camera follower's view limits, its smoothing and the target clamp, on
// a camera of the engine's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Data/Levels/Tests/LevelScene.h"
#include "Game/Services/CameraFollow.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/ScriptingAPI/Camera.h"
#include "Runtime/Testing/LogCapture.h"

namespace DataTests
{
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
        auto* follow = Add<CameraFollow>(object);
        follow->OrthoHalfHeight = 5.0f;
        Managed(object)->get_transform()->set_position({0.0f, 0.0f, -10.0f});
        Managed(object)->SetActive(true);
        Frame(1.0 / 60);  // its start
        return follow;
    }
    static std::vector<float> Of(Vector3 v) { return {v.x, v.y, v.z}; }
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

// A follower without a camera warns and switches itself off.
TEST_F(CameraFollowTest, WithoutACameraTheFollowerSwitchesOff)
{
    TestLog::ExpectWarning(std::string(kFollowNoCameraWarningHead) + "Blind" +
                           kFollowNoCameraWarningTail);
    auto* follow = AddNew<CameraFollow>("Blind");
    Frame(1.0 / 60);
    EXPECT_FALSE(follow->get_enabled());
}
}  // namespace
}  // namespace DataTests
