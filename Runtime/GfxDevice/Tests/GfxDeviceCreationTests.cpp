/*
 * Follows start-up from the selected rendering API number through its renderer code and the device
 * factory to a current device, then checks what start-up leaves for the player loop. It also
 * covers fences used once a frame, the fallback of the real device pointer, the messages for unmet
 * graphics requirements and the rules for capabilities. The current device, factory, API choice,
 * caps and player calls are shared by the whole process, so the fixture restores them. A test that
 * installs a device on its own stack must take it out again before the device goes away.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Foundation/Threads/JobQueue.h"
#include "Foundation/Utilities/HandlePool.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/Tests/RendererDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"

namespace
{
// The factory and the callback are plain functions that cannot capture anything, so they leave
// what they saw in these globals.
GfxDeviceRenderer g_RequestedRenderer;
bool g_DeviceExistedAtCallback;

GfxDevice* NoteRendererAndMakeNullDevice(GfxDeviceRenderer renderer)
{
    g_RequestedRenderer = renderer;
    return CreateNullGfxDeviceFor(renderer);
}

void NoteDeviceAtCallback()
{
    g_DeviceExistedAtCallback = IsGfxDevice();
}

// Puts the device, the API choice, the factory and the caps back after a test.
class GfxDeviceCreation : public testing::Test
{
protected:
    void SetUp() override { m_SavedCaps = gGraphicsCaps; }
    // Deletes whatever device a test left installed, clearing the pointer first so that it does
    // not refer to a dying object. The device must come from the engine's allocator, so a stack
    // device still installed here would be wrongly deleted. The player calls are emptied too, as
    // they would otherwise reach for a device that is gone.
    void TearDown() override
    {
        if (IsGfxDevice())
        {
            GfxDevice* device = &GetGfxDevice();
            SetGfxDevice(nullptr);
            TAVIX_DELETE(device, kMemGfxDevice);
        }
        g_PlayerDeviceCalls.EntriesForTests() = PlayerDeviceCalls{};
        SetGfxDeviceFactory(nullptr);
        SetTavixSelectedRenderingAPI(kRenderingAPIOpenGLES3);
        gGraphicsCaps = m_SavedCaps;
    }

    GraphicsCaps m_SavedCaps;
};

TEST_F(GfxDeviceCreation, EachRenderingAPIMakesTheDeviceOfItsRendererCode)
{
    struct Case
    {
        int api;
        GfxDeviceRenderer renderer;
        bool made;
    };
    // Only 2, 3 and 4 lead to a device. Other numbers, including negative ones, map to the code
    // for no renderer, for which the factory returns null.
    const Case cases[] = {
        {2, kGfxRendererOpenGLES20, true}, {3, kGfxRendererOpenGLES3x, true},
        {4, kGfxRendererMetal, true},      {0, kGfxRendererNone, false},
        {1, kGfxRendererNone, false},      {5, kGfxRendererNone, false},
        {17, kGfxRendererNone, false},     {-1, kGfxRendererNone, false},
    };
    SetGfxDeviceFactory(&NoteRendererAndMakeNullDevice);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.api);
        EXPECT_EQ(RendererForRenderingAPI(c.api), c.renderer);
        SetTavixSelectedRenderingAPI(c.api);
        // -1 matches none of the cases, so the check below also proves that the factory was asked,
        // even when it makes nothing.
        g_RequestedRenderer = GfxDeviceRenderer(-1);
        EXPECT_EQ(InitializeGfxDevice(), c.made);
        EXPECT_EQ(g_RequestedRenderer, c.renderer);
        EXPECT_EQ(IsGfxDevice(), c.made);
        if (IsGfxDevice())
        {
            // The null device reports that it has no output.
            EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererNone);
            EXPECT_EQ(&GetRealGfxDevice(), &GetGfxDevice());
            GfxDevice* device = &GetGfxDevice();
            // The device is taken out before it is deleted, and the next case then starts without
            // one.
            SetGfxDevice(nullptr);
            TAVIX_DELETE(device, kMemGfxDevice);
        }
    }
}

TEST_F(GfxDeviceCreation, RendererCodesWithoutADeviceMakeNone)
{
    // Code 4 means no graphics, also for a host that selected the null device.
    EXPECT_EQ(CreateNullGfxDeviceFor(kGfxRendererNone), nullptr);
    // 12 is a code the null factory does not know, and it is refused like the code for no
    // graphics.
    EXPECT_EQ(CreateNullGfxDeviceFor(GfxDeviceRenderer(12)), nullptr);
    SetGfxDeviceFactory(&CreateNullGfxDeviceFor);
    EXPECT_EQ(CreateGfxDevice(kGfxRendererNone, kGfxCreateDirect), nullptr);
    GfxDevice* device =
        CreateGfxDevice(kGfxRendererOpenGLCore, kGfxCreateDirect | kGfxCreateThreaded);
    ASSERT_NE(device, nullptr);
    // The device was returned to the caller and is deleted here by hand.
    TAVIX_DELETE(device, kMemGfxDevice);
}

TEST_F(GfxDeviceCreation, StartUpRunsTheCreationCallbacksFirstAndPreparesTheMapAndCaps)
{
    SetGfxDeviceFactory(&CreateNullGfxDeviceFor);
    GetGlobalCallbacks().didCreateGfxDevice.Register(&NoteDeviceAtCallback);
    // Each value starts as the opposite of what is expected: the flag true, the deferred caps flag
    // true and the map destroyed. A start-up step that did not run would therefore fail its check.
    g_DeviceExistedAtCallback = true;
    gGraphicsCaps.supportsDeferredShadingPath = true;
    TextureIdMap::Destroy();

    EXPECT_TRUE(InitializeGfxDevice());
    // Taken out before the checks, so that the device start-ups of later tests do not call it.
    GetGlobalCallbacks().didCreateGfxDevice.Unregister(&NoteDeviceAtCallback);
    // Despite its name, the callback list runs while no device is installed yet.
    EXPECT_FALSE(g_DeviceExistedAtCallback);
    EXPECT_TRUE(TextureIdMap::Exists());
    EXPECT_FALSE(gGraphicsCaps.supportsDeferredShadingPath);

    // The player loop now reaches the device.
    const PlayerDeviceCalls& calls = g_PlayerDeviceCalls.Get();
    ASSERT_NE(calls.beginFrame, nullptr);
    // The frame is begun and ended through the player's table, and the device is asked directly
    // whether it followed.
    calls.beginFrame();
    EXPECT_TRUE(calls.isInsideFrame());
    EXPECT_TRUE(GetGfxDevice().IsInsideFrame());
    calls.endFrame();
    EXPECT_FALSE(GetGfxDevice().IsInsideFrame());
    EXPECT_STREQ(calls.checkGraphicsRequirements(), "");
}

// Ignores the renderer code, so any API choice gives a recording device.
GfxDevice* MakeRecordingDevice(GfxDeviceRenderer)
{
    return TAVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
}

void FillWithAB(GfxAsyncVertexJob* job)
{
    std::memset(job->vertices, 0xAB, size_t(job->size));
}

TEST_F(GfxDeviceCreation, ThePlayersFenceCompletesPendingJobsAndKeepsNoHandle)
{
    CreateJobQueue(1);
    SetGfxDeviceFactory(&MakeRecordingDevice);
    ASSERT_TRUE(InitializeGfxDevice());
    // The cast holds only because the factory set above makes recording devices.
    auto& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    const PlayerDeviceCalls& calls = g_PlayerDeviceCalls.Get();
    VertexBuffer* buffer = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(buffer, kGfxBufferDynamic, kGfxBufferModeDynamic, 32, nullptr, 0);
    // Fetched once and read after the jobs have run, so the buffer must stay in place until it is
    // deleted.
    const auto* bytes = static_cast<const uint8_t*>(device.BeginVertexBufferWrite(buffer, 0, 32));

    // Another user's job is pending when the frame's fence comes.
    GfxAsyncVertexJob jobs[2];
    for (int i = 0; i < 2; ++i)
    {
        jobs[i].buffer = buffer;
        jobs[i].offset = uint64_t(i) * 16;
        jobs[i].size = 16;
    }
    jobs[0].fence = device.InsertCPUFence();
    device.ExecuteAsync(&FillWithAB, &jobs[0], 1);
    device.ClearCalls();
    // The player's fence completes the job that another user left pending, so exactly one 16-byte
    // write ends.
    calls.insertCPUFence();
    EXPECT_EQ(device.GetCalls("EndVertexBufferWrite"),
              RecordingGfxDevice::CallList{"EndVertexBufferWrite(#1, 16)"});
    EXPECT_EQ(bytes[15], 0xAB);

    // Many frames leave the pool as it was: the next fence takes the slot the
    // frames used, beside the other user's fence, which stays live.
    for (int frame = 0; frame < 1000; ++frame)
        calls.insertCPUFence();
    jobs[1].fence = device.InsertCPUFence();
    // The first fence still holds its slot. Each frame takes the next slot and gives it back, so
    // after 1000 frames that slot is free again. Frames that kept their handles would push this
    // index far higher.
    EXPECT_EQ(HandlePool::GetIndex(jobs[1].fence), HandlePool::GetIndex(jobs[0].fence) + 1);

    // That fence still completes its own job, once.
    device.ExecuteAsync(&FillWithAB, &jobs[1], 1);
    device.ClearCalls();
    device.WaitOnCPUFence(jobs[1].fence);
    // Waiting again, or on a fence already completed, must not end a write a second time, so the
    // log holds one entry for three waits.
    device.WaitOnCPUFence(jobs[1].fence);
    device.WaitOnCPUFence(jobs[0].fence);
    EXPECT_EQ(device.GetCalls("EndVertexBufferWrite"),
              RecordingGfxDevice::CallList{"EndVertexBufferWrite(#1, 16)"});
    EXPECT_EQ(bytes[16], 0xAB);
    EXPECT_EQ(bytes[31], 0xAB);

    device.DeleteVertexBuffer(buffer);
    // The device goes before the job queue it used, and clearing the pointer keeps TearDown from
    // deleting it again.
    SetGfxDevice(nullptr);
    TAVIX_DELETE(&device, kMemGfxDevice);
    DestroyJobQueue();
}

TEST_F(GfxDeviceCreation, RealDevicePointerFallsBackToTheCurrentDevice)
{
    NullGfxDevice current;
    SetGfxDevice(&current);
    EXPECT_EQ(&GetRealGfxDevice(), &current);
    DestroyRealGfxDevice();  // none set: nothing happens
    EXPECT_EQ(&GetRealGfxDevice(), &current);

    // The real device pointer takes over ownership: DestroyRealGfxDevice deletes this object, and
    // lookups then fall back to the current device.
    SetRealGfxDevice(TAVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    EXPECT_NE(&GetRealGfxDevice(), &current);
    DestroyRealGfxDevice();
    EXPECT_EQ(&GetRealGfxDevice(), &current);
    // The current device lives on the stack, so TearDown must not find it.
    SetGfxDevice(nullptr);
}

TEST_F(GfxDeviceCreation, GraphicsRequirements)
{
    struct Case
    {
        int renderer;
        int level;
        int major;
        int minor;
        const char* expected;
    };
    // An empty text means that nothing is wrong or nothing is checked. The context level selects
    // the version needed: for ES 3 devices level 2 needs 3.0 and level 3 needs 3.1, so 3.0 passes
    // the first and fails the second. Major version 0 gets its own message without a version.
    // Level 9 asks for nothing, so even 1.0 passes.
    const Case cases[] = {
        {kGfxRendererMetal, 0, 0, 0, ""},
        {kGfxRendererNone, 1, 1, 0, ""},
        {kGfxRendererOpenGLES20, 1, 2, 0, ""},
        {kGfxRendererOpenGLES20, 1, 1, 9,
         "OpenGL ES 2.0 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL "
         "1.9"},
        {kGfxRendererOpenGLES3x, 2, 0, 0, "Your GPU (Chip) or driver doesn't support OpenGL ES 3"},
        {kGfxRendererOpenGLES3x, 2, 2, 9,
         "OpenGL ES 3.0 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL "
         "2.9"},
        {kGfxRendererOpenGLES3x, 2, 3, 0, ""},
        {kGfxRendererOpenGLES3x, 3, 3, 0,
         "OpenGL ES 3.1 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL "
         "3.0"},
        {kGfxRendererOpenGLES3x, 4, 3, 1, ""},
        {kGfxRendererOpenGLES3x, 5, 3, 2, ""},
        {kGfxRendererOpenGLES3x, 9, 1, 0, ""},
        {kGfxRendererOpenGLCore, 7, 3, 1,
         "OpenGL 3.2 is required. Your GPU (Chip) or OpenGL drivers only supports OpenGL 3.1"},
        {kGfxRendererOpenGLCore, 7, 3, 2, ""},
    };
    // The device name is put into the messages, so it is fixed here.
    gGraphicsCaps.deviceName = "Chip";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.renderer << " level " << c.level << " " << c.major << "." << c.minor);
        RendererDevice device(c.renderer);
        SetGfxDevice(&device);
        gGraphicsCaps.gles.contextLevel = c.level;
        gGraphicsCaps.gles.glMajorVersion = c.major;
        gGraphicsCaps.gles.glMinorVersion = c.minor;
        EXPECT_EQ(CheckGraphicsRequirements(), c.expected);
        // The device ends with this pass of the loop, so it is taken out first.
        SetGfxDevice(nullptr);
    }
    // Before any device there is nothing to check.
    gGraphicsCaps.gles.contextLevel = 1;
    // The version fields still hold values from the last case, but without a device they are not
    // looked at.
    EXPECT_EQ(CheckGraphicsRequirements(), "");
}

TEST_F(GfxDeviceCreation, CapabilityDefaultsBeforeAnyDevice)
{
    GraphicsCaps caps;
    EXPECT_EQ(caps.shaderLevel, 20);
    EXPECT_EQ(caps.maxTextureSize, 256);
    EXPECT_EQ(caps.maxRenderTargetSize, 128);
    EXPECT_TRUE(caps.clearsThroughDevice);
    EXPECT_TRUE(caps.supportsShadowMaps);
    // Formats 0 to 15 are assumed to work before any device has been asked; the later ones are
    // not.
    for (int format = 0; format < kTexFormatCount; ++format)
        EXPECT_EQ(caps.supportsTextureFormat[format], format <= 15) << format;
    for (int format = 0; format < kRTFormatCount; ++format)
    {
        EXPECT_EQ(caps.supportsRenderTextureFormat[format], format == 7 || format == 9) << format;
        EXPECT_FALSE(caps.supportsRandomWriteFormat[format]);
    }
}

TEST_F(GfxDeviceCreation, LegacyDeferredPathDependsOnMemory)
{
    struct Case
    {
        int memoryMB;
        int shaderLevel;
        bool expected;
    };
    // The limit is 450 and is inclusive, so 449 fails. A memory size of 0 passes and is not
    // treated as too little. Shader level 20 fails even with enough memory.
    const Case cases[] = {
        {512, 30, true}, {450, 30, true}, {449, 30, false}, {0, 30, true}, {512, 20, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.memoryMB);
        GraphicsCaps caps;
        caps.shaderLevel = c.shaderLevel;
        caps.supportsRenderToTexture = true;
        caps.supportsRenderTextureFormat[1] = true;
        caps.supportsDepthStencilRenderTextures = true;
        caps.supportsTwoSidedStencil = true;
        // Set so that the call has something to clear: the deferred shading path must end up off
        // in every case.
        caps.supportsDeferredShadingPath = true;
        caps.InitMemoryDependentCaps(c.memoryMB);
        EXPECT_EQ(caps.supportsLegacyDeferredPath, c.expected);
        EXPECT_FALSE(caps.supportsDeferredShadingPath);
    }
    // Each other condition alone turns the path off.
    GraphicsCaps withoutStencil;
    withoutStencil.shaderLevel = 30;
    withoutStencil.supportsRenderToTexture = true;
    withoutStencil.supportsRenderTextureFormat[1] = true;
    withoutStencil.supportsDepthStencilRenderTextures = true;
    // Memory and the other conditions are met here. Two-sided stencil alone is left at its
    // default, so it is what turns the path off.
    withoutStencil.InitMemoryDependentCaps(1024);
    EXPECT_FALSE(withoutStencil.supportsLegacyDeferredPath);
}
}  // namespace
