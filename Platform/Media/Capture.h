#pragma once
// Stand-ins for camera capture: devices with their active format's frame-rate
// ranges, device inputs, video-data outputs that hand frames to their
// delegate, and sessions with presets. The host lists no capture device;
// tests install a factory of their own (SetCaptureFactory) whose devices,
// sessions and frames they drive. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Media/VideoBuffers.h"

namespace Media
{
constexpr int kCaptureDevicePositionBack = 1;
constexpr int kCaptureDevicePositionFront = 2;

enum : int
{
    kAuthorizationStatusNotDetermined = 0,
    kAuthorizationStatusRestricted = 1,
    kAuthorizationStatusDenied = 2,
    kAuthorizationStatusAuthorized = 3,
};

constexpr const char* kSessionPreset352x288 = "AVCaptureSessionPreset352x288";
constexpr const char* kSessionPreset640x480 = "AVCaptureSessionPreset640x480";
constexpr const char* kSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
constexpr const char* kSessionPreset1920x1080 = "AVCaptureSessionPreset1920x1080";
constexpr const char* kSessionPresetHigh = "AVCaptureSessionPresetHigh";

struct FrameRateRange
{
    double minFrameRate = 0.0;
    double maxFrameRate = 0.0;
    Time minFrameDuration;
    Time maxFrameDuration;
};

class CaptureDevice : public Object
{
public:
    std::string localizedName;
    int position = kCaptureDevicePositionBack;
    // Whether the device answers activeFormat, and that format's ranges.
    bool hasActiveFormat = true;
    std::vector<FrameRateRange> frameRateRanges;
    // Whether it answers the active frame durations, and their values.
    bool hasActiveFrameDurations = true;
    Time activeVideoMinFrameDuration;
    Time activeVideoMaxFrameDuration;
    bool configurationLockable = true;
    bool LockForConfiguration();
    void UnlockForConfiguration();
    bool locked = false;
};

class CaptureDeviceInput : public Object
{
public:
    explicit CaptureDeviceInput(Ref<CaptureDevice> device) : device(std::move(device)) {}
    Ref<CaptureDevice> device;
};

class CaptureVideoDataOutput : public Object
{
public:
    using Delegate = std::function<void(SampleBuffer& frame)>;
    bool alwaysDiscardsLateVideoFrames = false;
    Time minFrameDuration;
    uint32_t pixelFormat = 0;
    Delegate delegate;
    // The stand-in's own: a frame arrives (on the main thread).
    void Deliver(SampleBuffer& frame);
};

class CaptureSession : public Object
{
public:
    virtual bool CanSetSessionPreset(const std::string&) const { return true; }
    std::string sessionPreset = kSessionPresetHigh;
    void AddInput(Ref<CaptureDeviceInput> input) { inputs.push_back(std::move(input)); }
    void AddOutput(Ref<CaptureVideoDataOutput> output) { outputs.push_back(std::move(output)); }
    void RemoveInput(const CaptureDeviceInput* input);
    void RemoveOutput(const CaptureVideoDataOutput* output);
    void StartRunning() { running = true; }
    void StopRunning() { running = false; }
    std::vector<Ref<CaptureDeviceInput>> inputs;
    std::vector<Ref<CaptureVideoDataOutput>> outputs;
    bool running = false;
};

class CaptureFactory
{
public:
    virtual ~CaptureFactory() = default;
    // devicesWithMediaType: video. The host has none.
    virtual std::vector<Ref<CaptureDevice>> VideoDevices() { return {}; }
    // Whether authorizationStatusForMediaType: is answered, and its answer.
    virtual bool AnswersAuthorizationStatus() const { return true; }
    virtual int AuthorizationStatus() const { return kAuthorizationStatusNotDetermined; }
    virtual Ref<CaptureDeviceInput> MakeDeviceInput(Ref<CaptureDevice> device);
    virtual Ref<CaptureVideoDataOutput> MakeVideoDataOutput();
    virtual Ref<CaptureSession> MakeSession();
};
CaptureFactory& GetCaptureFactory();
// Null: the host's again.
void SetCaptureFactory(CaptureFactory* factory);
}  // namespace Media
