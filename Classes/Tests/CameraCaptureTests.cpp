// Camera capture over capture doubles: the session's set-up, presets and frame
// rates, frames into textures and memory, the image's rotation; and the host,
// which has no camera.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/FrontEnd/Tavix/CameraCapture.h"
#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/Tests/DisplaySurfaceTestFixture.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostInterface.h"
#include "Runtime/Audio/WebCamTexture.h"
#include "Runtime/ObjectTypes/Object.h"

namespace
{
// A capture session that refuses chosen presets, so a test can steer which one the set-up falls
// back to.
class Session : public Media::CaptureSession
{
public:
    bool CanSetSessionPreset(const std::string& preset) const override
    {
        return accepted.empty() ||
               std::find(accepted.begin(), accepted.end(), preset) != accepted.end();
    }
    std::vector<std::string> accepted;  // empty: all
};

// Stands in for the platform's cameras: two devices, an access status the test can change, and a
// handle on the session the code under test asked for. The members are public so that a test can
// alter them before a capture is made and inspect them afterwards.
class Cameras : public Media::CaptureFactory
{
public:
    Cameras()
    {
        // The back camera keeps the default position; only the front one sets its own, which is
        // what the enumeration later reports as 0 and 1.
        back = Media::MakeRef<Media::CaptureDevice>();
        back->localizedName = "Back Camera";
        front = Media::MakeRef<Media::CaptureDevice>();
        front->localizedName = "Front Camera";
        front->position = Media::kCaptureDevicePositionFront;
        for (const auto& device : {back, front})
            device->frameRateRanges = {Range(2, 30), Range(2, 60)};
    }
    static Media::FrameRateRange Range(int min, int max)
    {
        // Durations are the inverse of rates, so the limits swap: Range(2, 30) has a shortest
        // frame of 1/30 s and a longest of 1/2 s.
        return {double(min), double(max), Media::MakeTime(1, max), Media::MakeTime(1, min)};
    }
    std::vector<Media::Ref<Media::CaptureDevice>> VideoDevices() override { return {back, front}; }
    int AuthorizationStatus() const override { return status; }
    Media::Ref<Media::CaptureSession> MakeSession() override
    {
        session = Media::MakeRef<Session>();
        // The list is copied as the session is made, so a test must set accepted before it calls
        // InitCameraCapture. The member session refers to the latest session only; a second
        // capture replaces it.
        session->accepted = accepted;
        return session;
    }
    Media::Ref<Media::CaptureDevice> back, front;
    Media::Ref<Session> session;
    std::vector<std::string> accepted;
    int status = Media::kAuthorizationStatusAuthorized;
};

struct Frame
{
    uintptr_t texture;
    void* userData;
};
// At namespace scope because the frame callback is a lambda without captures and can reach no
// fixture member.
std::vector<Frame> s_Frames;

class CameraCaptureTest : public MainDisplayTest
{
protected:
    CameraCaptureTest() { buildMainSurface = true; }
    void SetUp() override
    {
        MainDisplayTest::SetUp();
        // A skipped or failed base set-up leaves the doubles uninstalled; TearDown only puts back
        // defaults, so it can run either way.
        if (IsSkipped() || HasFatalFailure())
            return;
        Media::SetCaptureFactory(&cameras);
        s_Frames.clear();
        SetCameraFrameCapturedCall(
            [](uintptr_t texture, void* userData) {
                s_Frames.push_back({texture, userData});
            });
    }
    void TearDown() override
    {
        // The callback and the factory are cleared while the fixture still exists, since the
        // factory pointer refers to its member cameras. The interface reset also undoes the status
        // bar orientation a test has set.
        SetCameraFrameCapturedCall(nullptr);
        Media::SetCaptureFactory(nullptr);
        HostResetInterface();
        MainDisplayTest::TearDown();
    }
    Cameras cameras;
    // Only its address matters: it is handed over as user data and must come back unchanged with
    // each frame.
    int record = 0;  // the camera texture's
};

TEST_F(CameraCaptureTest, ThePresetIsTheNearestAcceptedWidth)
{
    using namespace Media;
    struct Case
    {
        int width;
        std::vector<std::string> accepted;
        const char* expected;
    };
    // Distance is measured in width: 496 lies 144 from both 352 and 640, while 500 lies 148 from
    // 352 and 140 from 640. Where the session refuses the nearest preset the next nearest accepted
    // one wins, so 2000 falls to 1280, and 100 rises to 1920 when nothing else is allowed.
    const Case cases[] = {
        {496, {}, kSessionPreset352x288},  // as far from 640: the earlier
        {500, {}, kSessionPreset640x480},
        {2000, {}, kSessionPreset1920x1080},
        {2000,
         {kSessionPreset352x288, kSessionPreset640x480, kSessionPreset1280x720},
         kSessionPreset1280x720},
        {100, {kSessionPreset1920x1080}, kSessionPreset1920x1080},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        cameras.accepted = c.accepted;
        // The height of 123 matches none of the expected presets, which shows that the width alone
        // decides.
        void* capture = InitCameraCapture(0, c.width, 123, 30, &record);
        ASSERT_NE(capture, nullptr);
        EXPECT_EQ(cameras.session->sessionPreset, c.expected);
        StopCameraCapture(capture);
    }
}

TEST_F(CameraCaptureTest, NoAcceptedPresetIsAProgrammingErrorAndGivesHigh)
{
    // Static so that the handler, a lambda without captures, can fill it; cleared first because it
    // outlives a single run of the test.
    static std::vector<std::string> s_Reports;
    s_Reports.clear();
    HostSetAssertionHandler([](const char* message, const char*, int)
                            { s_Reports.push_back(message); });
    // An empty list would accept everything, so refusing all presets takes a list with a name that
    // is no preset.
    cameras.accepted = {"none of them"};
    void* capture = InitCameraCapture(0, 640, 480, 30, &record);
    // The handler is removed before the checks, so that an early exit from ASSERT_NE can't leave
    // it installed for later tests.
    HostSetAssertionHandler(nullptr);
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(s_Reports, std::vector<std::string>{"Cannot pick capture preset"});
    EXPECT_EQ(cameras.session->sessionPreset, Media::kSessionPresetHigh);
    StopCameraCapture(capture);
}

TEST_F(CameraCaptureTest, TheFrameRateTakesTheNearestRangeTheEarlierOnATie)
{
    // Distance is how far the rate lies outside a range, not how far from its maximum. 30 is
    // inside both ranges and 1 is one below both, so the earlier range, up to 30, wins; 45 is
    // inside the second only; 120 is 90 above the first but 60 above the second.
    for (const auto& [fps, max] : {std::pair{30, 30}, {120, 60}, {45, 60}, {1, 30}})
    {
        SCOPED_TRACE(fps);
        void* capture = InitCameraCapture(0, 640, 480, fps, &record);
        ASSERT_NE(capture, nullptr);
        EXPECT_EQ(cameras.back->activeVideoMinFrameDuration.timescale, max);
        // Both ranges start at 2 frames a second, so the longest frame is 1/2 s whichever is
        // chosen.
        EXPECT_EQ(cameras.back->activeVideoMaxFrameDuration.timescale, 2);
        // Changing the durations needs the device's configuration lock, which must be released
        // again by the end of the set-up.
        EXPECT_FALSE(cameras.back->locked);
        StopCameraCapture(capture);
    }
    // Without ranges to choose from, the output's minimum frame duration.
    cameras.back->hasActiveFormat = false;
    // The handle is opaque to callers; the cast reaches the output, where the fallback stores 1/24
    // s for 24 frames a second.
    auto* capture =
        static_cast<CameraCaptureController*>(InitCameraCapture(0, 640, 480, 24, &record));
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->captureOutput->minFrameDuration.value, 1);
    EXPECT_EQ(capture->captureOutput->minFrameDuration.timescale, 24);
    EXPECT_TRUE(capture->captureOutput->alwaysDiscardsLateVideoFrames);
    EXPECT_EQ(capture->captureOutput->pixelFormat, Media::kPixelFormat32BGRA);
    StopCameraCapture(capture);
}

TEST_F(CameraCaptureTest, RefusedAccessEndsTheSetUp)
{
    using namespace Media;
    // A status not yet determined lets the set-up go on; only an explicit refusal yields null.
    for (const auto& [status, allowed] : {std::pair{kAuthorizationStatusDenied, false},
                                          {kAuthorizationStatusRestricted, false},
                                          {kAuthorizationStatusNotDetermined, true},
                                          {kAuthorizationStatusAuthorized, true}})
    {
        SCOPED_TRACE(status);
        cameras.status = status;
        void* capture = InitCameraCapture(1, 640, 480, 30, &record);
        EXPECT_EQ(capture != nullptr, allowed);
        if (capture != nullptr)
            StopCameraCapture(capture);
    }
    // The loop leaves the status authorized, so this null comes from the index: 2 is one past the
    // last of the two cameras.
    EXPECT_EQ(InitCameraCapture(2, 640, 480, 30, &record), nullptr);
}

TEST_F(CameraCaptureTest, FramesBecomeTexturesAndReadIntoMemoryLastRowFirst)
{
    std::vector<std::pair<std::string, int>> listed;
    EnumerateCaptureDevices(&listed,
                            [](void* context, const char* name, int front) {
                                static_cast<decltype(listed)*>(context)->push_back({name, front});
                            });
    EXPECT_EQ(listed,
              (std::vector<std::pair<std::string, int>>{{"Back Camera", 0}, {"Front Camera", 1}}));
    void* capture = InitCameraCapture(0, 640, 480, 30, &record);
    ASSERT_NE(capture, nullptr);
    StartCameraCapture(capture);
    EXPECT_TRUE(cameras.session->running);
    // Starting at -1 shows that the call writes a size of 0 itself rather than leaving the
    // variables alone.
    int width = -1;
    int height = -1;
    GetCameraCaptureSize(capture, &width, &height);
    EXPECT_EQ(width, 0);  // no frame yet

    Media::SampleBuffer frame(MakeTestFrame(4, 3, 9), Media::ZeroTime());
    // Delivery runs the whole path before it returns, so the size and the recorded callback can be
    // checked at once.
    cameras.session->outputs[0]->Deliver(frame);
    GetCameraCaptureSize(capture, &width, &height);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 3);
    ASSERT_EQ(s_Frames.size(), 1u);
    EXPECT_NE(s_Frames[0].texture, 0u);
    EXPECT_EQ(s_Frames[0].userData, &record);
    EXPECT_FALSE(IsCameraFrameFlipped(capture));

    std::vector<uint8_t> bytes(4 * 3 * 4);
    TavixCameraCaptureReadToMemory(capture, bytes.data(), 4, 3);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* pixel = bytes.data() + (row * 4 + x) * 4;
            // In the test frame the first byte grows by 4 a column and the second by 8 a row.
            // Memory row 0 holds frame row 2, so its pixel at x = 1 reads 4, 16, 9, 255.
            const std::vector<uint8_t> expected = {uint8_t(x * 4), uint8_t((2 - row) * 8), 9, 255};
            EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), expected) << row << "," << x;
        }
    // Pausing only stops the session; stopping the capture also detaches its inputs and outputs.
    PauseCameraCapture(capture);
    EXPECT_FALSE(cameras.session->running);
    StopCameraCapture(capture);
    EXPECT_TRUE(cameras.session->inputs.empty());
    EXPECT_TRUE(cameras.session->outputs.empty());
    ForgetGLState();
}

TEST_F(CameraCaptureTest, TheImageTurnsByOrientationAndCamera)
{
    void* back = InitCameraCapture(0, 640, 480, 30, &record);
    void* front = InitCameraCapture(1, 640, 480, 30, &record);
    ASSERT_TRUE(back != nullptr && front != nullptr);
    // Columns are the status bar orientation, then the degrees for the back and the front camera.
    // They agree in orientations 1 and 2 and differ by half a turn in 3 and 4.
    const int table[][3] = {{1, 90, 90}, {2, 270, 270}, {3, 0, 180}, {4, 180, 0}};
    for (const auto& row : table)
    {
        SCOPED_TRACE(row[0]);
        // Set after both captures exist, so the rotation has to follow the current orientation
        // rather than the one at set-up.
        HostSetStatusBarOrientation(row[0]);
        EXPECT_EQ(TavixCameraCaptureVideoRotationDeg(back), row[1]);
        EXPECT_EQ(TavixCameraCaptureVideoRotationDeg(front), row[2]);
    }
    StopCameraCapture(back);
    StopCameraCapture(front);
}

TEST_F(CameraCaptureTest, TheHostHasNoCamera)
{
    // Removes the doubles that SetUp installed, leaving the host's own answer.
    Media::SetCaptureFactory(nullptr);
    int listed = 0;
    EnumerateCaptureDevices(&listed,
                            [](void* context, const char*, int) { ++*static_cast<int*>(context); });
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(InitCameraCapture(0, 640, 480, 30, &record), nullptr);
}
// The camera texture over the front end: played, it opens the first camera;
// a delivered frame reaches it as a texture, and its image buffer holds the
// frame's pixels with the last row first; stopped, it closes the capture.
TEST_F(CameraCaptureTest, ACameraTexturePlaysTheDevicesFrames)
{
    // Replaces the recording callback from SetUp. The cast holds because the texture passes its
    // own capture record as user data when it opens the camera.
    SetCameraFrameCapturedCall(
        [](uintptr_t texture, void* userData)
        { WebCamTexture::OnFrameReady(texture, static_cast<WebCamCaptureRecord*>(userData)); });
    auto* camera = static_cast<WebCamTexture*>(
        CreateObjectFromClassID(ClassID(WebCamTexture), 0, kMemBaseObject, kCreateObjectDefault));
    camera->SetRequestedWidth(640);
    camera->SetRequestedHeight(480);
    camera->Play();
    ASSERT_TRUE(camera->IsCaptureStarted());
    EXPECT_TRUE(cameras.session->running);
    const WebCamCaptureRecord* capture = camera->GetCaptureRecord();
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->textureID, camera->GetTextureID());

    Media::SampleBuffer frame(MakeTestFrame(4, 3, 9), Media::ZeroTime());
    cameras.session->outputs[0]->Deliver(frame);
    // The delivered frame is only flagged on the record; Update then takes it up and gives the
    // texture the frame's size.
    EXPECT_TRUE(capture->newFrame);
    EXPECT_NE(capture->nativeTexture, 0u);
    camera->Update();
    EXPECT_TRUE(camera->IsUpdatedThisFrame());
    EXPECT_EQ(camera->GetVideoWidth(), 4);
    EXPECT_EQ(camera->GetVideoHeight(), 3);

    const auto* bytes = reinterpret_cast<const uint8_t*>(camera->GetImageBuffer());
    ASSERT_NE(bytes, nullptr);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 4; ++x)
        {
            const uint8_t* pixel = bytes + (row * 4 + x) * 4;
            const std::vector<uint8_t> expected = {uint8_t(x * 4), uint8_t((2 - row) * 8), 9, 255};
            EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), expected) << row << "," << x;
        }
    camera->Stop();
    EXPECT_FALSE(camera->IsCaptureStarted());
    EXPECT_TRUE(cameras.session->inputs.empty());
    // Stopping gives up the image buffer, so the pointer read above must not be used from here on.
    EXPECT_EQ(camera->GetImageBuffer(), nullptr);
    DestroySingleObject(camera);
    ForgetGLState();
}
}  // namespace
