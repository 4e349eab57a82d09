#pragma once
// Threaded clients made the way start-up makes them, with their worker over a
// recording device that the device factory hands out. The device's log is
// kept when the worker destroys it.

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>

#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceWorker.h"

// Resolves texture combiners and takes them in the threadable form, as the
// real devices do, and has skin-pose buffers.
class CombinerResolvingDevice : public RecordingGfxDevice
{
public:
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override
    {
        RecordingGfxDevice::CreateGPUSkinPoseBuffer();
        return TAVIX_NEW(GPUSkinPoseBuffer, kMemGfxDevice)();
    }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override
    {
        RecordingGfxDevice::DeleteGPUSkinPoseBuffer(poseBuffer);
        TAVIX_DELETE(poseBuffer, kMemGfxDevice);
    }
    void SetTextureCombiners(TextureCombiners* combiners, const Shadron::PropertySheet* props,
                             const ShaderGlobalState* context) override
    {
        if (combiners == nullptr || combiners->count <= 0 || combiners->count > 8)
            return;
        TextureCombinerBinding bindings[8];
        Vector4f scaleOffsets[8];
        Vector4f colors[8];
        ResolveTextureCombiners(combiners->stages, combiners->count, props, context, bindings,
                                scaleOffsets, colors);
        SetTextureCombinersThreadable(combiners, bindings, scaleOffsets, colors);
    }
};

// The worker's device. The questions the client asks from its own thread are
// answered without touching the log, which the worker's thread writes.
class WorkerTestDevice : public CombinerResolvingDevice
{
public:
    WorkerTestDevice() { s_Live = this; }
    ~WorkerTestDevice() override
    {
        s_Saved.clear();
        for (const EngineString& call : GetCalls())
            s_Saved.emplace_back(call.c_str());
        s_Live = nullptr;
    }
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                         int colorSpace) override
    {
        lastUpload = data;
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height,
                                            format, mipCount, uploadFlags, colorSpace);
    }
    uint64_t GetCacheKeySeed() override
    {
        NoteQuestion();
        return 0;
    }

    const uint8_t* lastUpload = nullptr;
    bool IsCombineModeSupported(uint32_t) override
    {
        NoteQuestion();
        return true;
    }
    // While watched: the questions asked on another thread than the worker's.
    static inline std::atomic<bool> s_Watching{false};
    static inline pthread_t s_WorkerThread{};
    static inline std::atomic<int> s_AskedElsewhere{0};
    static void NoteQuestion()
    {
        if (s_Watching && !pthread_equal(pthread_self(), s_WorkerThread))
            ++s_AskedElsewhere;
    }

    static GfxDevice* Make(GfxDeviceRenderer renderer)
    {
        if (renderer == kGfxRendererNone)
            return nullptr;
        return TAVIX_NEW(WorkerTestDevice, kMemGfxDevice)();
    }

    static inline WorkerTestDevice* s_Live = nullptr;
    static inline std::vector<std::string> s_Saved;
};

class ThreadedWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGfxDeviceFactory(&WorkerTestDevice::Make); }
    void TearDown() override { SetGfxDeviceFactory(nullptr); }

    static GfxDeviceClient* Create(uint32_t flags)
    {
        return static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, flags));
    }
    static void Destroy(GfxDeviceClient* client) { TAVIX_DELETE(client, kMemGfxDevice); }

    // The log as a RecordingGfxDevice list.
    static RecordingGfxDevice::CallList Saved()
    {
        RecordingGfxDevice::CallList calls;
        for (const std::string& call : WorkerTestDevice::s_Saved)
            calls.emplace_back(call.c_str());
        return calls;
    }
};
