/*
 * Runs a camera through a capture session and passes its frames on as native textures.
 * InitCameraCapture builds a controller, whose InitCapture joins device input and video output in
 * a session; frames begin with StartCameraCapture. A frame enters CaptureOutput, becomes the
 * current texture of cmVideoSampling, and goes with userData to the process-wide s_FrameCaptured
 * call. The C entries carry the controller as a void pointer, which StopCameraCapture deletes, and
 * the table installed at the end lets the camera texture reach them.
 */
#include "Classes/FrontEnd/Tavix/CameraCapture.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Classes/FrontEnd/TavixAppController.h"
#include "Foundation/Utilities/Assert.h"
#include "Platform/Host/HostAssertion.h"
#include "Platform/Host/HostInterface.h"
#include "Runtime/Audio/WebCamTexture.h"

namespace
{
const char kSourceFile[] = "Classes/FrontEnd/Tavix/CameraCapture.cpp";

// Frames go to the camera texture whose record came with the capture.
CameraFrameCapturedCall s_FrameCaptured = [](uintptr_t nativeTexture, void* userData)
{ WebCamTexture::OnFrameReady(nativeTexture, static_cast<WebCamCaptureRecord*>(userData)); };

struct PresetRow
{
    int width;
    const char* preset;
};
// The preset names, kept for the process once a preset was chosen.
const PresetRow* PresetTable()
{
    // PickPresetFromWidth loops over exactly four rows and settles ties by their ascending order,
    // so a new row needs the count there changed too.
    static const PresetRow table[] = {{352, Media::kSessionPreset352x288},
                                      {640, Media::kSessionPreset640x480},
                                      {1280, Media::kSessionPreset1280x720},
                                      {1920, Media::kSessionPreset1920x1080}};
    return table;
}

// Unchecked: the handle must come from InitCameraCapture and must not have been stopped yet.
CameraCaptureController* Controller(void* capture)
{
    return static_cast<CameraCaptureController*>(capture);
}

// The rendering view's content orientation (the interface's without a view).
int TavixCurrentOrientation()
{
    const TavixAppController* controller = GetAppController();
    return controller != nullptr ? controller->ContentOrientation() : HostInterfaceOrientation();
}
}  // namespace

CameraCaptureController::~CameraCaptureController()
{
    // After Stop the handles are already null and this does nothing.
    ReleaseVideoSampling(&cmVideoSampling);
}

// On false the object may be half set up; InitCameraCapture deletes it and answers null.
bool CameraCaptureController::InitCapture(Media::Ref<Media::CaptureDevice> device, int width,
                                          int height, float fps)
{
    Media::CaptureFactory& factory = Media::GetCaptureFactory();
    // Only a denied or restricted status refuses. Any other answer, or a factory that gives none,
    // lets the setup go on.
    if (factory.AnswersAuthorizationStatus())
    {
        const int status = factory.AuthorizationStatus();
        if (status == Media::kAuthorizationStatusDenied ||
            status == Media::kAuthorizationStatusRestricted)
            return false;
    }
    captureDevice = device;
    captureInput = factory.MakeDeviceInput(device);
    captureOutput = factory.MakeVideoDataOutput();
    if (!captureOutput || !captureInput)
        return false;
    captureOutput->alwaysDiscardsLateVideoFrames = true;
    // The device's frame durations may be changed only under this lock. If it is not granted, the
    // capture goes on at the rate the device already has.
    if (captureDevice->LockForConfiguration())
    {
        if (const Media::FrameRateRange* range = PickFrameRateRange(fps))
        {
            if (captureDevice->hasActiveFrameDurations)
            {
                // The limits are those of the chosen range, not fps itself: a request for 24 that
                // picks a range of 1 to 30 sets that range's shortest and longest durations.
                captureDevice->activeVideoMinFrameDuration = range->minFrameDuration;
                captureDevice->activeVideoMaxFrameDuration = range->maxFrameDuration;
            }
        }
        else
        {
            // Without an active format the rate is limited at the output instead: fps 30 gives a
            // shortest frame duration of 1/30 second.
            captureOutput->minFrameDuration = Media::MakeTime(1, int32_t(fps));
        }
        captureDevice->UnlockForConfiguration();
    }
    // The lambda holds a bare this, so the output must stop delivering before the controller goes;
    // Stop detaches it ahead of the delete.
    captureOutput->delegate = [this](Media::SampleBuffer& frame) { CaptureOutput(frame); };
    // Four bytes per pixel, which TavixCameraCaptureReadToMemory counts on in its row copies.
    captureOutput->pixelFormat = Media::kPixelFormat32BGRA;
    captureSession = factory.MakeSession();
    captureSession->AddInput(captureInput);
    captureSession->AddOutput(captureOutput);
    // Comes after the session exists and has its input, because PickPresetFromWidth asks the
    // session which presets it can take.
    captureSession->sessionPreset = PickPresetFromWidth(width, height);
    InitVideoSampling(&cmVideoSampling);
    this->width = this->height = 0;
    return true;
}

void CameraCaptureController::CaptureOutput(Media::SampleBuffer& frame)
{
    int frameWidth = 0;
    int frameHeight = 0;
    const uintptr_t texture = SampleVideoBuffer(
        &cmVideoSampling, static_cast<Metal::Object*>(&frame), &frameWidth, &frameHeight);
    // Stored before the call below, so a receiver that asks for the size gets this frame's. It is
    // the size delivered, which can differ from the one requested; the texture may be 0 if
    // sampling failed.
    width = uint64_t(frameWidth);
    height = uint64_t(frameHeight);
    if (s_FrameCaptured != nullptr)
        s_FrameCaptured(texture, userData);
}

void CameraCaptureController::Start()
{
    captureSession->StartRunning();
}

// The session keeps its input and output and the last frame stays sampled, so Start can resume and
// the frame can still be read.
void CameraCaptureController::Pause()
{
    captureSession->StopRunning();
}

// Frames are stopped and both ends detached before the references and the sampled texture are
// released. The session is gone afterwards, so the controller cannot be started again.
void CameraCaptureController::Stop()
{
    captureSession->StopRunning();
    captureSession->RemoveInput(captureInput.Get());
    captureSession->RemoveOutput(captureOutput.Get());
    captureDevice.Reset();
    captureSession.Reset();
    captureInput.Reset();
    captureOutput.Reset();
    ReleaseVideoSampling(&cmVideoSampling);
}

// Nearest width among the presets the session accepts; the height is not used. For 800 the
// distances are 448, 160, 480 and 1120, so 640x480 wins if accepted. A tie keeps the smaller
// preset: 960 is 320 away from both 640 and 1280 and gives 640.
std::string CameraCaptureController::PickPresetFromWidth(int width, int)
{
    const PresetRow* table = PresetTable();
    // Far enough from ordinary widths that the first accepted preset replaces it.
    int bestWidth = -10000;
    int best = -1;
    for (int i = 0; i < 4; ++i)
        if (std::abs(width - table[i].width) < std::abs(width - bestWidth) &&
            captureSession->CanSetSessionPreset(table[i].preset))
        {
            bestWidth = table[i].width;
            best = i;
        }
    if (best < 0)
    {
        HostAssertionFailure("Cannot pick capture preset", kSourceFile, __LINE__);
        return Media::kSessionPresetHigh;
    }
    return table[best].preset;
}

// Picks the range whose nearest rate is closest to the request. For 60 with ranges 1-30 and 60-120
// the clamped rates are 30 and 60, the differences 30 and 0, so the second wins; equal differences
// keep the earlier range. The answer points into the device's own list.
const Media::FrameRateRange* CameraCaptureController::PickFrameRateRange(float rate)
{
    // No report here: null sends InitCapture to the output's frame duration. An empty list also
    // answers null, but is reported below.
    if (!captureDevice->hasActiveFormat)
        return nullptr;
    const Media::FrameRateRange* best = nullptr;
    float bestDifference = 0.0f;
    for (const Media::FrameRateRange& range : captureDevice->frameRateRanges)
    {
        const double clamped = rate > range.maxFrameRate   ? range.maxFrameRate
                               : rate > range.minFrameRate ? double(rate)
                                                           : range.minFrameRate;
        const float difference = std::fabs(float(double(rate) - clamped));
        if (best == nullptr || difference < bestDifference)
        {
            best = &range;
            bestDifference = difference;
        }
    }
    if (best == nullptr)
        HostAssertionFailure("Cannot pick frame rate range", kSourceFile, __LINE__);
    return best;
}

// The C entries.

void SetCameraFrameCapturedCall(CameraFrameCapturedCall call)
{
    // Shared by all captures. Null turns the reports off, while frames are still sampled.
    s_FrameCaptured = call;
}

// A device's place in this sequence is the deviceIndex for InitCameraCapture, as both walk
// VideoDevices(). The name pointer belongs to the device's string, so a callback that keeps the
// name has to copy it.
void EnumerateCaptureDevices(void* context, CaptureDeviceCallback callback)
{
    for (const auto& device : Media::GetCaptureFactory().VideoDevices())
        callback(context, device->localizedName.c_str(),
                 device->position == Media::kCaptureDevicePositionFront ? 1 : 0);
}

void* InitCameraCapture(int deviceIndex, int width, int height, int fps, void* userData)
{
    const auto devices = Media::GetCaptureFactory().VideoDevices();
    if (deviceIndex < 0 || deviceIndex >= int(devices.size()))
        return nullptr;
    auto* controller = new CameraCaptureController();
    if (!controller->InitCapture(devices[size_t(deviceIndex)], width, height, float(fps)))
    {
        delete controller;
        return nullptr;
    }
    // Set in time although InitCapture is over, because the session has not been started and no
    // frame needs it yet.
    controller->userData = userData;
    return controller;
}

void StartCameraCapture(void* capture)
{
    Controller(capture)->Start();
}

void PauseCameraCapture(void* capture)
{
    Controller(capture)->Pause();
}

void StopCameraCapture(void* capture)
{
    Controller(capture)->Stop();
    delete Controller(capture);
}

// Answers 0 by 0 until the first frame has arrived.
void GetCameraCaptureSize(void* capture, int* width, int* height)
{
    *width = int(Controller(capture)->width);
    *height = int(Controller(capture)->height);
}

// Writes the last frame with its rows in reverse order and without row padding, so destination
// needs width * height * 4 bytes. At 640x480, output row 0 comes from source row 479, and 2560
// bytes are taken per row however long rowBytes is.
void TavixCameraCaptureReadToMemory(void* capture, void* destination, int width, int height)
{
    CameraCaptureController* controller = Controller(capture);
    // The copy below reads height rows from the image, so the size must be that of the frame held.
    TAVIX_ASSERT(uint64_t(width) == controller->width && uint64_t(height) == controller->height &&
                 "w == controller->_width && h == controller->_height");
    Media::PixelBuffer* image = CVPixelBufferOf(controller->cmVideoSampling.cvImageBuffer);
    // With no frame held, destination is left untouched.
    if (image == nullptr)
        return;
    const uint64_t rowBytes = image->BytesPerRow();
    // The whole image is copied in one go, so the buffer stays locked for a single memcpy and the
    // rows are turned over after the unlock.
    std::vector<uint8_t> block(size_t(height) * rowBytes);
    image->LockBaseAddress(true);
    std::memcpy(block.data(), image->BaseAddress(), block.size());
    image->UnlockBaseAddress();
    uint8_t* to = static_cast<uint8_t*>(destination);
    for (int i = 0; i < height; ++i)
        std::memcpy(to + size_t(i) * size_t(width) * 4,
                    block.data() + size_t(height - 1 - i) * rowBytes, size_t(width) * 4);
}

// Both cameras need the same turn in the portrait orientations, but in landscape they differ by
// 180 degrees: orientation 3 gives 0 for the back camera and 180 for the front one. A missing
// device counts as not front.
int TavixCameraCaptureVideoRotationDeg(void* capture)
{
    const bool front =
        Controller(capture)->captureDevice &&
        Controller(capture)->captureDevice->position == Media::kCaptureDevicePositionFront;
    switch (TavixCurrentOrientation())
    {
        case 1:
            return 90;
        case 2:
            return 270;
        case 3:
            return front ? 180 : 0;
        case 4:
            return front ? 0 : 180;
        default:
            TAVIX_ASSERT(false && "bad orientation returned from TavixCurrentOrientation()");
            return 0;
    }
}

// Describes the last sampled frame; false while there is none.
bool IsCameraFrameFlipped(void* capture)
{
    return IsCVTextureFlipped(Controller(capture)->cmVideoSampling.cvTextureCacheTexture);
}

namespace
{
// The camera texture's way to the capture entries above.
[[maybe_unused]] const bool s_WebCamCallsInstalled =
    (g_WebCamFrontEndCalls.Install(
         "TavixFrontEnd",
         {
             &EnumerateCaptureDevices,
             [](int index, int width, int height, int fps, WebCamCaptureRecord* record)
             { return InitCameraCapture(index, width, height, fps, record); },
             &StartCameraCapture,
             &PauseCameraCapture,
             &StopCameraCapture,
             &GetCameraCaptureSize,
             &TavixCameraCaptureReadToMemory,
             &TavixCameraCaptureVideoRotationDeg,
             &IsCameraFrameFlipped,
         }),
     true);
}  // namespace
