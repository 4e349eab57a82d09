/*
 * Plays a camera as a texture through a table of front-end calls, each entry being checked for
 * null before use. Play looks up the device, opens a capture and starts it; the front end then
 * reports frames through OnFrameReady, which only marks the shared capture record and registers
 * the native texture. Update later consumes the newFrame mark, while GetImageBuffer consumes
 * bufferCurrent on its own and copies pixels only on demand. The record lives from the first
 * attempt to open a capture until CloseCapture.
 */
#include "Runtime/Audio/WebCamTexture.h"

#include <cmath>
#include <limits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/ObjectModel/ClassRegistration.h"

TAVIX_IMPLEMENT_CLASS(WebCamTexture);

namespace
{
bool UsesMetal()
{
    return TavixSelectedRenderingAPI() == kRenderingAPIMetal;
}

// Callback for one reported camera; context is the vector being filled. The scan restarts after
// each change of name, because the longer name may be taken as well: a third "Back" becomes "Back
// 1" and then "Back 1 2". A null name counts as empty.
void AddDevice(void* context, const char* name, int frontFacing)
{
    auto& devices = *static_cast<std::vector<WebCamDevice>*>(context);
    EngineString unique(name != nullptr ? name : "");
    int i = 0;
    for (bool taken = true; taken;)
    {
        taken = false;
        for (const WebCamDevice& device : devices)
            if (device.name == unique)
            {
                taken = true;
                unique += FormatString(" %d", ++i);
                break;
            }
    }
    devices.push_back({unique, frontFacing != 0});
}
}  // namespace

// constinit guarantees that the table is set up before any dynamic initialiser runs, so code in
// other static initialisers can already use it.
constinit CallTable<WebCamFrontEndCalls> g_WebCamFrontEndCalls{"WebCamFrontEndCalls"};

WebCamTexture::WebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : BaseWebCamTexture(label, mode)
{
}

WebCamTexture::~WebCamTexture()
{
    CloseCapture();
}

// The front end was given the record's address in startCapture, so it is stopped before the record
// is deleted. Calling this again does nothing more, since m_Capture is then null.
void WebCamTexture::CloseCapture()
{
    if (m_Capture != nullptr)
    {
        if (m_Capture->captureController != nullptr &&
            g_WebCamFrontEndCalls->stopAndRelease != nullptr)
            g_WebCamFrontEndCalls->stopAndRelease(m_Capture->captureController);
        TAVIX_DELETE(m_Capture, kMemTexture);
        m_Capture = nullptr;
    }
    m_CaptureStarted = false;
}

void WebCamTexture::EnumerateDevices(std::vector<WebCamDevice>& devices)
{
    // AddDevice compares against what is already in the list, so leftover entries would make it
    // number names that are unique.
    devices.clear();
    if (g_WebCamFrontEndCalls->enumerateDevices != nullptr)
        g_WebCamFrontEndCalls->enumerateDevices(&devices, &AddDevice);
}

// Returns the position in a fresh enumeration, which is also the index passed to startCapture, or
// -1 after logging an error. An empty name takes device 0.
int WebCamTexture::FindDevice(const EngineString& name)
{
    std::vector<WebCamDevice> devices;
    EnumerateDevices(devices);
    if (!name.empty())
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == name)
                return int(i);
        ErrorString(FormatString("Cannot find webcam device %s.", name.c_str()).c_str());
        return -1;
    }
    if (!devices.empty())
        return 0;
    ErrorString("No available webcams are found. Either there is no webcam connected, or they are "
                "all in use by other applications (like Skype).");
    return -1;
}

void WebCamTexture::InitializeCapture()
{
    m_UsesImageBuffer = false;
    const int index = FindDevice(m_DeviceName);
    if (index == -1)
        return;
    const WebCamFrontEndCalls& calls = g_WebCamFrontEndCalls.Get();
    // A record left by a refused attempt is reused, and reset so that no old flags survive.
    if (m_Capture == nullptr)
        m_Capture = TAVIX_NEW(WebCamCaptureRecord, kMemTexture)();
    *m_Capture = {};
    // A rate that is not finite, or too large for an int, is passed as 0, because converting it
    // would be undefined. Other rates lose their fraction: 29.9 becomes 29.
    const float fps = std::isfinite(m_RequestedFPS) ? m_RequestedFPS : 0.0f;
    void* controller =
        calls.startCapture != nullptr
            ? calls.startCapture(index, m_RequestedWidth, m_RequestedHeight,
                                 fps >= float(std::numeric_limits<int>::max()) ? 0 : int(fps),
                                 m_Capture)
            : nullptr;
    m_Capture->captureController = controller;
    m_Capture->textureID = GetTextureID();
    m_CaptureStarted = controller != nullptr;
    if (!m_CaptureStarted)
        BaseVideoTexture::Stop();
    else if (UsesMetal())
        MetalAttachPlaceholderTexture(m_Capture->textureID);
}

// After a pause the capture is still open, so only start is called. The base class is told to play
// even if no capture could be opened.
void WebCamTexture::Play()
{
    if (!m_CaptureStarted)
        InitializeCapture();
    if (m_CaptureStarted && g_WebCamFrontEndCalls->start != nullptr)
        g_WebCamFrontEndCalls->start(m_Capture->captureController);
    BaseVideoTexture::Play();
}

void WebCamTexture::Pause()
{
    if (m_CaptureStarted && g_WebCamFrontEndCalls->pause != nullptr)
        g_WebCamFrontEndCalls->pause(m_Capture->captureController);
    BaseVideoTexture::Pause();
}

void WebCamTexture::Stop()
{
    // The buffer is freed only along with a running capture, so a second Stop goes straight to the
    // base class.
    if (m_CaptureStarted)
    {
        CloseCapture();
        FreeImageBuffer();
    }
    BaseVideoTexture::Stop();
}

// Each frame sets both marks anew, so Update and GetImageBuffer each handle it once, in whatever
// order they run. Without a graphics device the marks are still set.
void WebCamTexture::OnFrameReady(uintptr_t nativeTexture, WebCamCaptureRecord* record)
{
    if (record == nullptr)
        return;
    record->nativeTexture = nativeTexture;
    record->newFrame = true;
    record->bufferCurrent = false;
    if (IsGfxDevice())
        GetGfxDevice().RegisterNativeTexture(record->textureID, intptr_t(nativeTexture));
}

void WebCamTexture::Update()
{
    if (!m_CaptureStarted || m_Capture == nullptr || !m_Capture->newFrame)
        return;
    if (g_WebCamFrontEndCalls->extents != nullptr)
        g_WebCamFrontEndCalls->extents(m_Capture->captureController, &m_VideoWidth, &m_VideoHeight);
    // Sizes are taken from the first frame only if none were set before. A later change of size is
    // handled in GetImageBuffer.
    if (m_BufferWidth == 0 || m_BufferHeight == 0)
    {
        m_BufferWidth = m_PaddedWidth = m_VideoWidth;
        m_BufferHeight = m_PaddedHeight = m_VideoHeight;
    }
    if (!UsesMetal() && IsGfxDevice())
    {
        GetGfxDevice().SetTexture(2, 0, 0, GetTextureID(), kTexDim2D,
                                  std::numeric_limits<float>::infinity());
        ApplyVideoSamplerSettings();
    }
    m_UpdatedThisFrame = true;
    // Cleared last, so that the next Update returns early until another frame arrives.
    m_Capture->newFrame = false;
}

uint32_t* WebCamTexture::GetImageBuffer()
{
    // Without a capture this is the buffer made by InitVideoMemory, or null if there is none.
    if (m_Capture == nullptr)
        return m_ImageBuffer;
    if (m_Capture->bufferCurrent)
        return m_ImageBuffer;
    const WebCamFrontEndCalls& calls = g_WebCamFrontEndCalls.Get();
    if (calls.extents != nullptr)
        calls.extents(m_Capture->captureController, &m_VideoWidth, &m_VideoHeight);
    // readToMemory writes width * height pixels, so a buffer of another size must be replaced
    // first. If the allocation fails, bufferCurrent stays false and the next call tries again.
    if (m_ImageBuffer == nullptr || m_PaddedWidth != m_VideoWidth ||
        m_PaddedHeight != m_VideoHeight)
    {
        m_BufferWidth = m_PaddedWidth = m_VideoWidth;
        m_BufferHeight = m_PaddedHeight = m_VideoHeight;
        FreeImageBuffer();
        if (AllocateImageBuffer(m_VideoWidth, m_VideoHeight, false) == nullptr)
            return nullptr;
    }
    if (calls.readToMemory != nullptr)
        calls.readToMemory(m_Capture->captureController, m_ImageBuffer, m_VideoWidth,
                           m_VideoHeight);
    m_Capture->bufferCurrent = true;
    return m_ImageBuffer;
}

int WebCamTexture::GetVideoRotationAngle()
{
    TAVIX_FAIL_IF_OBJECT(
        m_Capture == nullptr,
        "Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0",
        GetInstanceID(), 0);
    const auto rotation = g_WebCamFrontEndCalls->rotationDegrees;
    return rotation != nullptr ? rotation(m_Capture->captureController) : 0;
}

bool WebCamTexture::IsVideoVerticallyMirrored()
{
    TAVIX_FAIL_IF_OBJECT(m_Capture == nullptr,
                         "Accesing WebCamTexture.videoVerticallyMirrored before it is fully "
                         "inited. Returning false",
                         GetInstanceID(), false);
    const auto mirrored = g_WebCamFrontEndCalls->isVerticallyMirrored;
    return mirrored != nullptr && mirrored(m_Capture->captureController);
}
