#pragma once
// What a device drew: draw calls, ranges, primitives and vertices, batching
// results, pass set-ups, the vertices it skinned, a few timings, and an estimate of the memory that
// the screen buffers take.

#include <cstdint>

class GfxDeviceStats
{
public:
    GfxDeviceStats();
    virtual ~GfxDeviceStats() = default;

    // Negative byte sizes or sample counts keep the stored ones.
    virtual void SetScreenParams(int width, int height, int colorBytes, int singleSampledBytes,
                                 int depthBytes, int samples);
    // Hook run before a render thread's record is copied; empty.
    virtual void Update() {}

    // Zeroes the counters; keeps the screen parameters, the render texture
    // memory and the accumulated times.
    void Reset();
    void ResetFrameTimes();
    // The counters, the batching time and the render-thread time.
    void CopyFrom(const GfxDeviceStats& other);
    void CopyFrameTimesFrom(const GfxDeviceStats& other);

    void BeginTiming();
    void EndTiming();
    void EndRenderThreadTiming();

    void AddDrawCall() { ++drawCalls; }
    // One drawn range of primitiveCount primitives over vertexCount vertices.
    void AddDrawRange(uint32_t primitiveCount, uint32_t vertexCount)
    {
        ++ranges;
        primitives += primitiveCount;
        primitives2 += primitiveCount;
        vertices += vertexCount;
    }

    uint32_t renderTargetChanges;
    uint32_t vertexUploads;
    uint32_t vertexUploadBytes;
    uint32_t indexUploads;
    uint32_t indexUploadBytes;
    uint32_t drawCalls;
    uint32_t ranges;
    uint32_t primitives;
    uint32_t primitives2;
    uint32_t vertices;
    uint32_t dynamicBatches;
    uint32_t dynamicBatchedObjects;
    uint32_t dynamicBatchedPrimitives;
    uint32_t dynamicBatchedVertices;
    uint32_t staticBatches;
    uint32_t staticBatchedObjects;
    uint32_t staticBatchedPrimitives;
    uint32_t staticBatchedVertices;
    uint32_t setPassCalls;
    uint32_t gpuSkinnedVertices;
    uint64_t batchingTime;  // host ticks
    uint32_t shadowCasters;
    uint64_t cameraTime;  // host ticks
    uint64_t clearTime;   // host ticks spent clearing camera targets

    int32_t screenWidth;
    int32_t screenHeight;
    int32_t singleSampledBytesPerPixel;
    int32_t colorBytesPerSample;
    int32_t depthBytesPerSample;
    int32_t antiAliasingSamples;
    int32_t screenMemory;
    int64_t renderTextureMemory;

    double timerStart;  // seconds
    float clientTime;
    float renderThreadTime;
    bool timerRunning;
};
