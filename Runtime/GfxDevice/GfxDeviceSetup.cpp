/*
 * Picks, creates and publishes the graphics device. InitializeGfxDevice turns the selected API
 * into a renderer code and hands it to CreateGfxDevice, which either returns the real device or
 * wraps it in a GfxDeviceClient whose worker starts it up. CreateRealGfxDevice asks the installed
 * factory first and the table of registered makers otherwise. The API, the factory and the table
 * are plain globals without locks, so they must be set before InitializeGfxDevice reads them.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/CommandLine.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostProcessor.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"

namespace
{
int g_SelectedRenderingAPI = kRenderingAPIOpenGLES3;
GfxDeviceFactory g_DeviceFactory = nullptr;

// The backends' makers by renderer code (codes run up to 17); constant
// initialised, so that backends may register from their static constructors.
constexpr int kRendererCodes = 32;
GfxBackendDeviceMaker s_BackendDevices[kRendererCodes] = {};

// The devices this build's backends registered: OpenGL ES (8, 11), desktop GL
// (17) and Metal (16), which answers null without the front end's Metal device.
GfxDevice* CreateBuiltinDevice(GfxDeviceRenderer renderer)
{
    // A code outside 0 to 31 and a code nobody registered both end as null, so callers have one
    // failure to handle.
    const int code = int(renderer);
    GfxBackendDeviceMaker make =
        code >= 0 && code < kRendererCodes ? s_BackendDevices[code] : nullptr;
    return make != nullptr ? make() : nullptr;
}
// What the player loop asks of the device: the current device's operations.
void ConnectPlayerToGfxDevice(bool hasDevice)
{
    PlayerDeviceCalls calls{};
    // Without a device the table goes in with its entries still null, so that no call reaches
    // GetGfxDevice.
    if (!hasDevice)
    {
        g_PlayerDeviceCalls.Install("TavixGfxDevice", calls);
        return;
    }
    // Each entry looks the device up when it is called and keeps no pointer, so it follows
    // whatever SetGfxDevice last made current.
    calls.isValidState = [] { return GetGfxDevice().IsValidState(); };
    calls.handleInvalidState = [] { return GetGfxDevice().HandleInvalidState(); };
    calls.isInsideFrame = [] { return GetGfxDevice().IsInsideFrame(); };
    calls.beginFrame = [] { GetGfxDevice().BeginFrame(); };
    calls.endFrame = [] { GetGfxDevice().EndFrame(); };
    calls.presentFrame = [] { GetGfxDevice().PresentFrame(); };
    // Completes every pending job; waiting on the new fence frees its handle.
    calls.insertCPUFence = []
    {
        GfxDevice& device = GetGfxDevice();
        device.WaitOnCPUFence(device.InsertCPUFence());
    };
    calls.resetFrameStats = [] { GetGfxDevice().ResetFrameStats(); };
    calls.finishRendering = [] { GetGfxDevice().FinishRendering(); };
    calls.invalidateState = [] { GetGfxDevice().InvalidateState(); };
    calls.checkGraphicsRequirements = []
    {
        // Static because the caller receives a pointer into the string; the text holds only until
        // the next call replaces it.
        static EngineString reason;
        reason = CheckGraphicsRequirements();
        return reason.c_str();
    };
    g_PlayerDeviceCalls.Install("TavixGfxDevice", calls);
}
}  // namespace

int TavixSelectedRenderingAPI()
{
    return g_SelectedRenderingAPI;
}

void SetTavixSelectedRenderingAPI(int api)
{
    g_SelectedRenderingAPI = api;
}

// The two numberings overlap: 4 is Metal as an API but "none" as a renderer code, so an API value
// must pass through here and never be cast.
GfxDeviceRenderer RendererForRenderingAPI(int api)
{
    switch (api)
    {
        case kRenderingAPIOpenGLES2:
            return kGfxRendererOpenGLES20;
        case kRenderingAPIOpenGLES3:
            return kGfxRendererOpenGLES3x;
        case kRenderingAPIMetal:
            return kGfxRendererMetal;
        default:
            return kGfxRendererNone;
    }
}

// A second registration for the same code replaces the first.
void RegisterGfxBackendDevice(GfxDeviceRenderer renderer, GfxBackendDeviceMaker make)
{
    TAVIX_ASSERT(int(renderer) >= 0 && int(renderer) < kRendererCodes);
    s_BackendDevices[int(renderer)] = make;
}

// constinit rules out dynamic initialisation, so the table is ready before any static constructor
// installs into it.
constinit CallTable<MetalPlaceholderCalls> g_MetalPlaceholderCalls{"MetalPlaceholderCalls"};

void MetalAttachPlaceholderTexture(TextureID texture)
{
    if (auto attachPlaceholderTexture = g_MetalPlaceholderCalls->attachPlaceholderTexture)
        attachPlaceholderTexture(texture);
}

void SetGfxDeviceFactory(GfxDeviceFactory factory)
{
    g_DeviceFactory = factory;
}

GfxDevice* CreateNullGfxDeviceFor(GfxDeviceRenderer renderer)
{
    switch (renderer)
    {
        case kGfxRendererOpenGLES20:
        case kGfxRendererOpenGLES3x:
        case kGfxRendererOpenGLCore:
        case kGfxRendererMetal:
            return TAVIX_NEW(NullGfxDevice, kMemGfxDevice)();
        default:
            return nullptr;
    }
}

GfxDevice* CreateRealGfxDevice(GfxDeviceRenderer renderer, bool)
{
    // An installed factory replaces the makers entirely: when it answers null, the table is not
    // tried.
    return g_DeviceFactory != nullptr ? g_DeviceFactory(renderer) : CreateBuiltinDevice(renderer);
}

GfxDevice* CreateGfxDevice(GfxDeviceRenderer renderer, uint32_t flags)
{
    const bool workerFlag = (flags & kGfxCreateWorkerFlag) != 0;
    // Direct creation wins over the other flags: threaded with direct (1 | 4 = 5) returns the real
    // device and builds no client.
    if ((flags & kGfxCreateDirect) != 0)
        return CreateRealGfxDevice(renderer, workerFlag);

    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    const bool withoutDevice = (flags & kGfxCreateClientOnly) != 0;
    PrintfConsoleLog("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // The client is built in a 32-byte aligned block, and the failure path below frees it under
    // the same memory label.
    auto* client = new (TAVIX_MALLOC_ALIGNED(kMemGfxDevice, sizeof(GfxDeviceClient), 32))
        GfxDeviceClient(threaded, withoutDevice);
    if (withoutDevice)
    {
        client->SetDescriptionWithoutDevice();
        return client;
    }
    // Recording and owning a thread are separate choices: flags 1 give both, while 1 | 16 = 17
    // gives a client created as threaded whose worker starts no thread.
    const bool startThread = threaded && (flags & kGfxCreateWorkerOnCaller) == 0;
    GfxDevice* real = client->GetWorker()->Startup(renderer, startThread, workerFlag);
    if (real == nullptr)
    {
        TAVIX_DELETE(client, kMemGfxDevice);
        return nullptr;
    }
    // The client must know its real device before the context is claimed and OnDeviceCreated runs.
    client->AttachRealDevice(real);
    // Without a thread of its own nothing replays yet to hand the device
    // over: the creating thread still holds it.
    if (startThread)
        client->ClaimThreadContext();
    // The cast is unchecked, so whatever a factory or maker returns for use behind a client must
    // derive from GfxThreadableDevice.
    static_cast<GfxThreadableDevice*>(real)->OnDeviceCreated(false);
    if (startThread)
        client->ReleaseThreadContext();
    return client;
}

bool InitializeGfxDevice()
{
    // These callbacks run before the device is made, so they cannot use it.
    GetGlobalCallbacks().didCreateGfxDevice.Invoke();
    bool threaded = GetProcessorCount() > 1 && IsInteractiveSession();
    uint32_t flags = (threaded ? uint32_t(kGfxCreateThreaded) : 0u) | kGfxCreateDirect;
    GfxDeviceRenderer renderer = RendererForRenderingAPI(TavixSelectedRenderingAPI());
    GfxDevice* device = CreateGfxDevice(renderer, flags);
    // A null device is also passed on, and the remaining steps still run; failure shows only in
    // the return value.
    SetGfxDevice(device);
    ConnectPlayerToGfxDevice(device != nullptr);
    gGraphicsCaps.InitMemoryDependentCaps();
    TextureIdMap::Create();
    return device != nullptr;
}
