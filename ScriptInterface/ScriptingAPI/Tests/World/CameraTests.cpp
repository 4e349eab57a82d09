// TavixEngine.Camera as scripts reach it: the camera events, the camera
// lists, conversions through the managed class, the main camera, copying, the
// target texture, and the live-camera ray of RectTransformUtility.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace
{
using ManagedCamera = TavixEngine::Camera;
using ScriptingAPITests::ThrownWithMessage;
using TavixEngine::Vector2;
using TavixEngine::Vector3;

// Written by First and Second and read by the tests. TearDown does not empty it, so a test clears
// it before it checks an order of calls.
std::vector<std::string> s_Events;

// Bind takes the function as a template argument, so a callback carries no captured state and
// records its call in s_Events.
void First(ManagedCamera*)
{
    s_Events.push_back("first");
}

void Second(ManagedCamera*)
{
    s_Events.push_back("second");
}

// Lets one EXPECT_EQ compare all three components and print them. The comparison is exact, so it
// suits values that went through the same arithmetic.
std::array<float, 3> XYZ(Vector3 v)
{
    return {v.x, v.y, v.z};
}

class CameraScriptTest : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        // The registry outlives the test, so a window size set by one test would reach the next.
        // TargetTextureTakesTheCameraOffScreenAtItsSize counts on this 128 by 128 window without
        // setting it.
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
        // The event is static: a delegate left in it would still be called when a later test culls
        // a camera. The render events are not reset here, so the test that sets them clears them
        // itself.
        ManagedCamera::onPreCull = nullptr;
    }

    ::Camera& NewCamera(const Vector3f& position, bool active = true)
    {
        // The count passed below must match this array, and the cast at the end relies on "Camera"
        // being in it.
        const char* components[] = {"Transform", "Camera"};
        ::GameObject& gameObject =
            CreateGameObjectWithHideFlags("Camera", active, 0, components, 2);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        gameObject.GetTransform()->SetPosition(position);
        return *static_cast<::Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
    }

    // Tests compare results with Managed(camera) by pointer, so repeated calls for one engine
    // camera have to give the same managed object.
    static ManagedCamera* Managed(::Camera& camera)
    {
        return static_cast<ManagedCamera*>(GetOrCreateScriptingObject(&camera));
    }
};

TEST_F(CameraScriptTest, PreCullEventCallsCombinedDelegatesInOrder)
{
    ::Camera& camera = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    s_Events.clear();
    // With no delegate set, raising the event must do nothing rather than fail.
    ManagedCamera::FireOnPreCull(Managed(camera));
    EXPECT_TRUE(s_Events.empty());
    ManagedCamera::onPreCull =
        ManagedCamera::CameraCallback::Combine(ManagedCamera::CameraCallback::Bind<&First>(),
                                               ManagedCamera::CameraCallback::Bind<&Second>());
    ManagedCamera::FireOnPreCull(Managed(camera));
    EXPECT_EQ(s_Events, (std::vector<std::string>{"first", "second"}));

    // The engine raises it by name when the camera culls.
    s_Events.clear();
    // The queue lives just around the cull. The inner block destroys the cull results before the
    // queue goes away.
    CreateJobQueue(1);
    {
        CullResults results;
        camera.Cull(results);
        EXPECT_TRUE(results.culled);
    }
    DestroyJobQueue();
    EXPECT_EQ(s_Events, (std::vector<std::string>{"first", "second"}));
}

TEST_F(CameraScriptTest, AllCamerasFillTheArrayOnScreenFirst)
{
    ::Camera& a = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    ::Camera& b = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    ::GameObject& texture = NewGameObject("texture");
    // The first camera made goes off screen, so creation order and the expected order differ: b,
    // still on screen, must come before a. A plain game object is enough to stand as the target
    // here.
    a.SetTargetTexture(&texture);
    EXPECT_EQ(ManagedCamera::get_allCamerasCount(), 2);

    // One slot for two cameras must throw. The message is compared in full, so a change of its
    // wording breaks this test.
    auto* shorter = System::ArrayOf<ManagedCamera*>::New(1);
    EXPECT_EQ(ThrownWithMessage([&] { ManagedCamera::GetAllCameras(shorter); }),
              (std::pair<std::string, std::string>{
                  "ArgumentException",
                  "Passed in array to fill with cameras is to small to hold the number of cameras. "
                  "Use Camera.allCamerasCount to get the needed size."}));
    auto* longer = System::ArrayOf<ManagedCamera*>::New(4);
    // Every slot starts non-null, so the nulls expected in slots 2 and 3 prove that the call
    // clears what it does not fill. The array ends as b, a, null, null, and the result is 2, not
    // the length 4.
    for (int i = 0; i < 4; ++i)
        longer->Data()[i] = Managed(a);
    EXPECT_EQ(ManagedCamera::GetAllCameras(longer), 2);
    EXPECT_EQ(longer->Data()[0], Managed(b));
    EXPECT_EQ(longer->Data()[1], Managed(a));
    EXPECT_EQ(longer->Data()[2], nullptr);
    EXPECT_EQ(longer->Data()[3], nullptr);
}

TEST_F(CameraScriptTest, ConversionsEqualTheEngines)
{
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
    ::Camera& camera = NewCamera(Vector3f(1.0f, 2.0f, -10.0f));
    ManagedCamera* managed = Managed(camera);
    const Vector3f point(3.0f, -1.0f, 5.0f);
    // The expected values come from the engine camera itself. The test therefore checks that the
    // managed class passes the numbers through unchanged, not that the projection is right.
    const Vector3f screen = camera.WorldToScreenPoint(point);
    EXPECT_EQ(XYZ(managed->WorldToScreenPoint(Vector3{point.x, point.y, point.z})),
              (std::array<float, 3>{screen.x, screen.y, screen.z}));
    // The screen point just computed goes back in, depth included, so both directions are compared
    // on related values.
    const Vector3f world = camera.ScreenToWorldPoint(screen);
    EXPECT_EQ(XYZ(managed->ScreenToWorldPoint(Vector3{screen.x, screen.y, screen.z})),
              (std::array<float, 3>{world.x, world.y, world.z}));
    EXPECT_EQ(managed->get_pixelWidth(), 1024);
    EXPECT_EQ(managed->get_pixelHeight(), 768);
    EXPECT_FLOAT_EQ(managed->get_aspect(), 1024.0f / 768.0f);
    // Set through the managed class and read from the engine camera: the value must land in the
    // engine object, not in the wrapper.
    managed->set_orthographicSize(2.0f);
    EXPECT_EQ(camera.GetOrthographicSize(), 2.0f);
}

TEST_F(CameraScriptTest, MainCameraIsTheEnabledMainTaggedCamera)
{
    // Installed before the first SetTag and removed when the test body ends, which is before
    // TearDown runs.
    ScopedManager<TagManager> tags(kTagManagerSlot);
    ::Camera& disabled = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    ::Camera& untagged = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    ::Camera& main = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    // Each of the other cameras fails one condition: this one has the tag but is disabled, the
    // untagged one is enabled. Both are made before the right one, so a search that skipped either
    // check could return them first.
    disabled.GetGameObject().SetTag(kMainCameraTag);
    disabled.SetEnabled(false);
    main.GetGameObject().SetTag(kMainCameraTag);
    (void)untagged;
    EXPECT_EQ(ManagedCamera::get_main(), Managed(main));
    // The game objects outlive the scoped tag manager, so their tags are cleared while it is still
    // installed.
    main.GetGameObject().SetTag(0);
    disabled.GetGameObject().SetTag(0);
}

TEST_F(CameraScriptTest, CopyFromANullCameraOnlyLogs)
{
    ::Camera& camera = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    // 40 differs from the 60 a new camera has. It must survive the null copy, and the real copy
    // below must replace it with 60.
    camera.SetFieldOfView(40.0f);
    TestLog::ExpectError("Camera to copy from must not be null");
    Managed(camera)->CopyFrom(nullptr);
    EXPECT_EQ(camera.GetFieldOfView(), 40.0f);
    ::Camera& other = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    Managed(camera)->CopyFrom(Managed(other));
    EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
}

// The registry's lists hold instance IDs, not pointers, so the camera is looked up by its ID.
bool Lists(const RenderRegistry::CameraList& list, const ::Camera& camera)
{
    for (int id : list)
        if (id == camera.GetInstanceID())
            return true;
    return false;
}

TEST_F(CameraScriptTest, HdrIsTheSettingTheDeviceCanHonour)
{
    NullGfxDevice device;
    // The null device lives on this test's stack, so the previous one must be back in place before
    // the test returns.
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are shared state reached by reference. The entry is saved here and written
    // back at the end, so later tests see the original value.
    const bool supported = caps.supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()];
    ::Camera& camera = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    ManagedCamera* managed = Managed(camera);
    camera.SetRenderingPath(kRenderPathForward);
    caps.supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = true;
    // Both the camera's setting and the device's support are needed: supported but off gives
    // false, supported and on gives true, on but unsupported gives false.
    EXPECT_FALSE(managed->get_hdr());
    camera.SetHDR(true);
    EXPECT_TRUE(managed->get_hdr());
    caps.supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = false;
    EXPECT_FALSE(managed->get_hdr());
    caps.supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = supported;
    SetGfxDevice(previous);
}

TEST_F(CameraScriptTest, RenderWithShaderRendersADisabledCameraNowWithItsOwnShaders)
{
    NullGfxDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    // Rendering is given its own time manager, and the one in the slot is kept so that it can be
    // put back.
    Object* previousTime = GetManagerPtrFromContext(kTimeManagerSlot);
    auto* time = static_cast<TimeManager*>(
        CreateObjectFromClassID(ClassID(TimeManager), 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerInContext(kTimeManagerSlot, time);
    CreateJobQueue(1);
    ::Camera& camera = NewCamera(Vector3f(0.0f, 0.0f, -10.0f));
    camera.SetEnabled(false);
    s_Events.clear();
    ManagedCamera::onPreRender = ManagedCamera::CameraCallback::Bind<&First>();
    ManagedCamera::onPostRender = ManagedCamera::CameraCallback::Bind<&Second>();

    // A null shader stands for no replacement. Both events must be recorded by the time the call
    // returns, so the rendering happens inside it and does not wait for the next frame.
    Managed(camera)->RenderWithShader(nullptr, nullptr);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"first", "second"}));
    // The call must close the frame and the rendering state it opened, or later rendering would
    // start inside them.
    EXPECT_FALSE(device.IsInsideFrame());
    EXPECT_FALSE(camera.IsCurrentlyRendering());

    ManagedCamera::onPreRender = ManagedCamera::onPostRender = nullptr;
    DestroyJobQueue();
    // The slot is pointed back before the time manager is destroyed, so it does not keep a pointer
    // to a deleted object.
    SetManagerInContext(kTimeManagerSlot, previousTime);
    DestroySingleObject(time);
    SetGfxDevice(previous);
}

TEST_F(CameraScriptTest, TargetTextureTakesTheCameraOffScreenAtItsSize)
{
    NullGfxDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    ::Camera& camera = NewCamera(Vector3f(0.0f, 0.0f, 0.0f));
    ManagedCamera* managed = Managed(camera);
    const RenderRegistry& registry = GetRenderRegistry();
    EXPECT_EQ(managed->get_targetTexture(), nullptr);

    auto* texture = New<TavixEngine::RenderTexture>(64, 32, 0);
    managed->set_targetTexture(texture);
    EXPECT_EQ(managed->get_targetTexture(), texture);
    EXPECT_EQ(camera.GetTargetTexture(), ScriptingObjectGetEnginePtr(texture));
    EXPECT_EQ(managed->get_pixelWidth(), 64);
    EXPECT_EQ(managed->get_pixelHeight(), 32);
    // The camera must move between the lists, not be added to both: in one it would be missed, in
    // two it would be listed twice.
    EXPECT_TRUE(Lists(registry.GetOffscreenCameras(), camera));
    EXPECT_FALSE(Lists(registry.GetOnscreenCameras(), camera));

    managed->set_targetTexture(nullptr);
    EXPECT_EQ(managed->get_targetTexture(), nullptr);
    // Without a texture the size comes from the window again, 128 wide.
    EXPECT_EQ(managed->get_pixelWidth(), 128);
    EXPECT_TRUE(Lists(registry.GetOnscreenCameras(), camera));
    EXPECT_FALSE(Lists(registry.GetOffscreenCameras(), camera));

    // A destroyed texture is none.
    managed->set_targetTexture(texture);
    // Destroys the engine object while the managed texture and the camera's setting remain. The
    // getter must then answer null instead of a wrapper with nothing behind it.
    DestroySingleObject(ScriptingObjectGetEnginePtr(texture));
    EXPECT_EQ(managed->get_targetTexture(), nullptr);
    SetGfxDevice(previous);
}

TEST_F(CameraScriptTest, RectTransformRaysGoThroughALiveCamera)
{
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
    ::Camera& camera = NewCamera(Vector3f(0.0f, 0.0f, -10.0f));
    // Taken from the engine camera, so the comparison below checks that the utility uses this
    // camera's ray.
    const CameraRay expected = camera.ScreenPointToRay(Vector2f(100.0f, 200.0f));
    TavixEngine::Ray ray = TavixEngine::RectTransformUtility::ScreenPointToRay(
        Managed(camera), Vector2{100.0f, 200.0f});
    EXPECT_EQ(XYZ(ray.m_Origin),
              (std::array<float, 3>{expected.origin.x, expected.origin.y, expected.origin.z}));
    EXPECT_EQ(
        XYZ(ray.m_Direction),
        (std::array<float, 3>{expected.direction.x, expected.direction.y, expected.direction.z}));
    // A destroyed camera is none.
    ManagedCamera* managed = Managed(camera);
    // The wrapper was fetched first because it outlives the engine camera. With the camera gone
    // the utility takes its path without one: the screen point becomes the origin, with z at -100.
    DestroyObjectImmediate(&camera);
    ray = TavixEngine::RectTransformUtility::ScreenPointToRay(managed, Vector2{100.0f, 200.0f});
    EXPECT_EQ(XYZ(ray.m_Origin), (std::array<float, 3>{100.0f, 200.0f, -100.0f}));
}
}  // namespace
