#pragma once
// Live video from a device camera for the engine's camera texture: a capture
// session with one camera input and one video-data output; each frame becomes
// a texture through CMVideoSampling and goes to the engine with the camera
// texture's record. The C entries take the controller as an opaque pointer.
// Main thread only.

#include <cstdint>
#include <string>

#include "Classes/FrontEnd/Tavix/CVTextureCache.h"
#include "Platform/Media/Capture.h"

class CameraCaptureController
{
public:
    CameraCaptureController() = default;
    ~CameraCaptureController();
    CameraCaptureController(const CameraCaptureController&) = delete;
    CameraCaptureController& operator=(const CameraCaptureController&) = delete;

    // Configures the session (not started); false when access is refused or
    // the device gives no input or output.
    bool InitCapture(Media::Ref<Media::CaptureDevice> device, int width, int height, float fps);
    void CaptureOutput(Media::SampleBuffer& frame);
    void Start();
    void Pause();
    void Stop();
    // The preset whose width is strictly nearest the requested one among those
    // the session accepts (the earlier on a tie); the height is not used.
    std::string PickPresetFromWidth(int width, int height);
    // The active format's range nearest the rate, or null.
    const Media::FrameRateRange* PickFrameRateRange(float rate);

    Media::Ref<Media::CaptureDevice> captureDevice;
    Media::Ref<Media::CaptureSession> captureSession;
    Media::Ref<Media::CaptureDeviceInput> captureInput;
    Media::Ref<Media::CaptureVideoDataOutput> captureOutput;
    CMVideoSampling cmVideoSampling = {};
    void* userData = nullptr;
    uint64_t width = 0;  // of the last frame; 0 until the first
    uint64_t height = 0;
};

// Where frames go: the camera texture's entry (native texture, its record).
// By default the camera texture of the record (WebCamTexture::OnFrameReady);
// null: frames are sampled and go nowhere.
using CameraFrameCapturedCall = void (*)(uintptr_t nativeTexture, void* userData);
void SetCameraFrameCapturedCall(CameraFrameCapturedCall call);

using CaptureDeviceCallback = void (*)(void* context, const char* name, int frontFacing);
void EnumerateCaptureDevices(void* context, CaptureDeviceCallback callback);
// Null for an index outside the device list or a set-up that failed.
void* InitCameraCapture(int deviceIndex, int width, int height, int fps, void* userData);
void StartCameraCapture(void* capture);
void PauseCameraCapture(void* capture);
// Tears the capture down and releases the controller.
void StopCameraCapture(void* capture);
void GetCameraCaptureSize(void* capture, int* width, int* height);
// The current frame's rows bottom-up into width x height x 4 bytes (BGRA).
void TavixCameraCaptureReadToMemory(void* capture, void* destination, int width, int height);
int TavixCameraCaptureVideoRotationDeg(void* capture);
bool IsCameraFrameFlipped(void* capture);
