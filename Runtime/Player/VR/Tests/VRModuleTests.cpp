// The VR module in the player tests' engine: the device type from the player
// settings, the preference and the command line; requested changes applied by
// the player loop's VR hook unless paused; the project's missing VR support;
// the null device's answers; and tracked transforms put back.

#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Host/PlayerPrefs.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/ObjectModel/AwakeFromLoadQueue.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/VR/VRDevice.h"
#include "Runtime/Player/VR/VRModule.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestCommandLine.h"

namespace
{
// The same text as the module's warning; ExpectWarning is given the whole string, so the two have
// to change together.
const char kWarning[] = "Virtual Reality is not supported in this project. Enable Virtual "
                        "Reality Supported in Player Settings.";
const char kStereoPreference[] = "Screenmanager Stereo 3D";

// Each test starts with a fresh null device, VR supported, stereo off and no change pending, and
// drives the module through the same hook and callback the player uses.
class VRModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GetPlayerSettingsPtr(), nullptr);
        ASSERT_NE(GetFrameStep(FrameStep::VRDeviceUpdate), nullptr);
        PlayerSettings& settings = GetPlayerSettings();
        m_Saved = {settings.virtualRealitySupported, settings.m_Stereoscopic3D};
        PlayerPrefs::DeleteKey(kStereoPreference);
        // A device as after the graphics start: requested and made by a frame.
        Configure(true, false);
        // Forced, because the device may already be of type none, and an unforced request for the
        // current type is dropped. Support has to be switched on before this, or the call would
        // only warn.
        SetLoadedVRDevice(kVRDeviceNone, true);
        Frame();
        ASSERT_NE(GetIVRDevice(), nullptr);
        ASSERT_FALSE(IsVRDeviceChangePending());
    }
    // The pause is lifted first: a paused frame would leave a pending change in place for the next
    // test.
    void TearDown() override
    {
        PlayerSetPauseState(kPlayerRunning);
        Configure(m_Saved.supported, m_Saved.stereo);
        PlayerPrefs::DeleteKey(kStereoPreference);
        SetTestCommandLine({"Tavix"});
        // Leave no change waiting for the next test.
        Frame();
    }
    static void Configure(bool supported, bool stereo)
    {
        GetPlayerSettings().virtualRealitySupported = supported;
        GetPlayerSettings().m_Stereoscopic3D = stereo;
    }
    static void Frame() { GetFrameStep(FrameStep::VRDeviceUpdate)(); }
    static void AwakeScene(int mode)
    {
        // Only the mode matters to the module's callback, which ignores the name and the queue.
        AwakeFromLoadQueue queue(kMemTempAlloc);
        GetGlobalCallbacks().willAwakeLoadedObjects.Invoke("level", queue, mode);
    }
    // Marks the current device so that a replacement shows.
    static VRDevice* MarkedDevice()
    {
        auto* device = static_cast<VRDevice*>(GetIVRDevice());
        // The pointer is only stored and compared, never followed, so the address of an int serves
        // as a camera. A new device starts with a null camera, which is how a replacement loses
        // the mark.
        device->BeginStereoRendering(reinterpret_cast<Camera*>(&s_Mark));
        return device;
    }
    static bool IsMarked()
    {
        return static_cast<VRDevice*>(GetIVRDevice())->GetStereoCamera() ==
               reinterpret_cast<Camera*>(&s_Mark);
    }

private:
    static inline int s_Mark = 0;
    struct
    {
        bool supported, stereo;
    } m_Saved = {};
};

TEST_F(VRModuleTest, TheDeviceTypeComesFromTheSettingsThePreferenceAndTheCommandLine)
{
    struct Case
    {
        bool supported, stereo;
        int preference;  // -1: absent
        bool unitTests;
        int type;
    };
    // Stereo beats VR support unless the preference is 0: {true, true, 0} gives Oculus, while
    // {false, true, 5} gives stereo, as any non-zero value does. An absent preference counts as 1,
    // and -runUnitTests overrides everything.
    const Case cases[] = {
        {true, false, -1, false, kVRDeviceOculus}, {false, false, -1, false, kVRDeviceNone},
        {false, true, -1, false, kVRDeviceStereo}, {true, true, 0, false, kVRDeviceOculus},
        {false, true, 0, false, kVRDeviceNone},    {false, true, 5, false, kVRDeviceStereo},
        {true, true, -1, true, kVRDeviceNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.supported << c.stereo << " pref " << c.preference
                                        << (c.unitTests ? " runUnitTests" : ""));
        Configure(c.supported, c.stereo);
        if (c.preference < 0)
            PlayerPrefs::DeleteKey(kStereoPreference);
        else
            PlayerPrefs::SetInt(kStereoPreference, c.preference);
        SetTestCommandLine(c.unitTests ? std::vector<std::string>{"Tavix", "-runUnitTests"}
                                       : std::vector<std::string>{"Tavix"});
        EXPECT_EQ(ChooseVRDeviceType(), c.type);
    }
}

TEST_F(VRModuleTest, TheFirstSceneAsksForTheChosenDeviceAndTheNextUnpausedFrameMakesIt)
{
    MarkedDevice();
    AwakeScene(kSceneLoadFirstScene);
    EXPECT_TRUE(IsVRDeviceChangePending());
    // SetUp left VR supported and stereo off, so the choice is Oculus (3), which differs from the
    // null device's none (0) and so raises a request.
    EXPECT_EQ(GetRequestedVRDeviceType(), kVRDeviceOculus);

    PlayerSetPauseState(kPlayerPaused);
    ASSERT_EQ(GetPlayerPause(), kPlayerPaused);
    // The paused frame returns before touching the device, and the request stays for the first
    // running one.
    Frame();
    EXPECT_TRUE(IsVRDeviceChangePending());
    EXPECT_TRUE(IsMarked());

    PlayerSetPauseState(kPlayerRunning);
    Frame();
    EXPECT_FALSE(IsVRDeviceChangePending());
    ASSERT_NE(GetIVRDevice(), nullptr);
    EXPECT_FALSE(IsMarked());
    // Only the null device exists, whatever was asked for.
    EXPECT_EQ(GetIVRDevice()->GetDeviceType(), kVRDeviceNone);
}

TEST_F(VRModuleTest, ARequestForTheCurrentTypeChangesNothingUnlessForced)
{
    EXPECT_EQ(SetLoadedVRDevice(kVRDeviceNone, false), kVRDeviceNone);
    EXPECT_FALSE(IsVRDeviceChangePending());
    // The type count, 4, is one past the last type and is refused even when forced; the current
    // type comes back.
    EXPECT_EQ(SetLoadedVRDevice(kVRDeviceTypeCount, true), kVRDeviceNone);
    EXPECT_FALSE(IsVRDeviceChangePending());

    MarkedDevice();
    // Reloading asks for the device's own type with the force flag, so the request stands although
    // the type does not change.
    GetIVRDevice()->ReloadDevice();
    EXPECT_TRUE(IsVRDeviceChangePending());
    EXPECT_EQ(GetRequestedVRDeviceType(), kVRDeviceNone);
    Frame();
    EXPECT_FALSE(IsMarked());
}

TEST_F(VRModuleTest, AProjectWithoutVRSupportIsWarnedAndNothingChanges)
{
    Configure(false, false);
    MarkedDevice();
    TestLog::ExpectWarning(kWarning);
    SetLoadedVRDevice(kVRDeviceOculus, true);
    EXPECT_FALSE(IsVRDeviceChangePending());
    TestLog::ExpectWarning(kWarning);
    SetVREnabled(GetIVRDevice(), true);
    // The first scene asks for nothing either: the null device is what
    // the settings choose.
    AwakeScene(kSceneLoadFirstScene);
    // The callback checks support before it enables the device, so no third warning is expected.
    EXPECT_FALSE(IsVRDeviceChangePending());
    Frame();
    EXPECT_TRUE(IsMarked());
}

TEST_F(VRModuleTest, TheNullDeviceReportsNoHardwareAndCamerasStayMono)
{
    IVRDevice* device = GetIVRDevice();
    EXPECT_FALSE(device->GetEnabled());
    // The shared enabled flag is still true here; stereo is off because the device has no stereo
    // output of its own.
    EXPECT_FALSE(device->GetStereoEnabled());
    EXPECT_EQ(device->GetDeviceType(), kVRDeviceNone);
    const Rectf eye = device->GetEyeRect(1);
    EXPECT_EQ(eye.x, 0.0f);
    EXPECT_EQ(eye.y, 0.0f);
    EXPECT_EQ(eye.width, 1.0f);
    EXPECT_EQ(eye.height, 1.0f);
    const VREyeRecord record = device->GetEyeRecord(0, eye);
    const uint8_t zeros[sizeof(VREyeRecord)] = {};
    // The record is compared as raw bytes, so a non-zero value in any of its fields shows.
    EXPECT_EQ(std::memcmp(&record, zeros, sizeof record), 0);

    const char* const components[] = {"Transform", "Camera"};
    GameObject& object = CreateGameObjectWithComponents("Eye", components, 2);
    auto* camera = static_cast<Camera*>(object.QueryComponentExactClass(ClassID(Camera)));
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->GetStereoEnabled());
    DestroyObjectImmediate(&object);
}

// A device that tracks transforms, as a real one would.
class TrackingDevice : public VRDeviceNull
{
public:
    // The device owns the input and frees it from kMemVR, so it has to be allocated there.
    TrackingDevice() { SetInput(TAVIX_NEW(VRInput, kMemVR)()); }
};

TEST_F(VRModuleTest, TrackedTransformsAreResetToWhereTheyWereBeforeTracking)
{
    const char* const components[] = {"Transform"};
    GameObject& a = CreateGameObjectWithComponents("A", components, 1);
    GameObject& b = CreateGameObjectWithComponents("B", components, 1);
    Transform& ta = *a.GetTransform();
    Transform& tb = *b.GetTransform();
    // This device is never made the current one; the module's own stays in place while the test
    // calls this one directly.
    TrackingDevice device;
    VRInput& input = *device.GetInput();
    const Quaternionf turned(0.0f, 1.0f, 0.0f, 0.0f);
    input.originalTransforms[ta.GetInstanceID()] = {Vector3f(1.0f, 2.0f, 3.0f), turned};
    input.originalTransforms[tb.GetInstanceID()] = {Vector3f(4.0f, 5.0f, 6.0f),
                                                    Quaternionf::Identity()};
    // No object is expected under this ID, so the reset has to skip the entry and still clear it.
    input.originalTransforms[999999] = {Vector3f(7.0f, 8.0f, 9.0f), turned};  // gone
    input.nodes[2] = {Vector3f(1.0f, 1.0f, 1.0f), turned};
    // Both move away from their recorded places, so the values read back below can only come from
    // the reset.
    ta.SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
    tb.SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));

    device.OnSceneLoaded();
    EXPECT_EQ(ta.GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(ta.GetLocalRotation(), turned);
    EXPECT_EQ(tb.GetLocalPosition(), Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_TRUE(input.originalTransforms.empty());
    for (const VRPose& node : input.nodes)
    {
        EXPECT_EQ(node.position, Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(node.rotation, Quaternionf::Identity());
    }

    // Disabling resets too; enabling an enabled device does nothing.
    input.originalTransforms[ta.GetInstanceID()] = {Vector3f(9.0f, 9.0f, 9.0f), turned};
    // The enabled flag starts out true, so this call returns before the reset and the record
    // survives. GetEnabled would still answer false, since the null device overrides it.
    SetVREnabled(&device, true);
    EXPECT_FALSE(input.originalTransforms.empty());
    SetVREnabled(&device, false);
    EXPECT_EQ(ta.GetLocalPosition(), Vector3f(9.0f, 9.0f, 9.0f));
    EXPECT_TRUE(input.originalTransforms.empty());
    DestroyObjectImmediate(&a);
    DestroyObjectImmediate(&b);
}
}  // namespace
