#pragma once
// WebCamTexture (class 158): a device camera as a texture. Play opens the
// camera through the front end, which hands each captured frame to
// WebCamTexture::OnFrameReady as a native texture for the texture's ID; the
// frame reaches the CPU only when the image buffer is asked for.

#include <cstdint>
#include <vector>

#include "Foundation/CallTable/CallTable.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/Audio/BaseVideoTexture.h"

// Shared with the front end while a capture is open.
struct WebCamCaptureRecord
{
    void* captureController;
    uintptr_t nativeTexture;  // the latest frame's
    TextureID textureID;      // the camera texture's
    bool newFrame;
    bool bufferCurrent;  // the image buffer holds the latest frame
};

struct WebCamDevice
{
    EngineString name;  // made unique within the list
    bool isFrontFacing;
};

// What the front end supplies, installed by it (TavixFrontEnd) at start-up
// (until then every entry is null: there is no camera).
struct WebCamFrontEndCalls
{
    void (*enumerateDevices)(void* context,
                             void (*report)(void* context, const char* name, int frontFacing));
    // A controller, or null when the capture cannot be opened.
    void* (*startCapture)(int deviceIndex, int width, int height, int fps,
                          WebCamCaptureRecord* record);
    void (*start)(void* controller);
    void (*pause)(void* controller);
    void (*stopAndRelease)(void* controller);
    void (*extents)(void* controller, int* width, int* height);
    // The latest frame's rows bottom-up, width x height x 4 bytes.
    void (*readToMemory)(void* controller, void* destination, int width, int height);
    int (*rotationDegrees)(void* controller);
    bool (*isVerticallyMirrored)(void* controller);
};
extern constinit CallTable<WebCamFrontEndCalls> g_WebCamFrontEndCalls;

class WebCamTexture : public BaseWebCamTexture
{
    // Registered with Texture as its base; the code derives from the video
    // texture classes.
    TAVIX_DECLARE_OBJECT_CLASS(WebCamTexture, Texture)
public:
    explicit WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    // The latest frame, bottom-up; asked only while a capture is open.
    uint32_t* GetImageBuffer() override;
    int GetVideoRotationAngle() override;
    bool IsVideoVerticallyMirrored() override;
    int GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
    bool IsCaptureStarted() const override { return m_CaptureStarted; }

    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    void SetDevice(const EngineString& name) { m_DeviceName = name; }
    const WebCamCaptureRecord* GetCaptureRecord() const { return m_Capture; }

    // The front end's cameras, each name made unique by appending " N".
    static void EnumerateDevices(std::vector<WebCamDevice>& devices);
    // The camera's index in the list (an empty name: the first), or -1 with
    // an error.
    static int FindDevice(const EngineString& name);
    // From the front end, for each captured frame: the frame is attached to
    // the texture's ID at once and bound by the next update.
    static void OnFrameReady(uintptr_t nativeTexture, WebCamCaptureRecord* record);

protected:
    ~WebCamTexture() override;

private:
    void InitializeCapture();
    void CloseCapture();

    int32_t m_RequestedWidth = 0;
    int32_t m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    EngineString m_DeviceName;
    bool m_CaptureStarted = false;
    WebCamCaptureRecord* m_Capture = nullptr;
};
