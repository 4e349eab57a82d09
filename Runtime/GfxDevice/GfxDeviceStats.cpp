/*
 * Keeps a device's drawing counters, its timings and an estimate of screen memory. The values fall
 * into two groups, which CopyFrom and CopyFrameTimesFrom copy separately, while the two resets
 * overlap. BeginTiming opens an interval that EndTiming or EndRenderThreadTiming closes into its
 * own total; both use the same timerStart, so one record times one interval at a time.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>

#include "Platform/Host/HostTime.h"

// The starting memory agrees with SetScreenParams: 4 + 1 * (4 + 4) = 12 bytes for each of 64 x 64
// pixels. The initialiser list sets what Reset leaves alone.
GfxDeviceStats::GfxDeviceStats()
    : screenWidth(64), screenHeight(64), singleSampledBytesPerPixel(4), colorBytesPerSample(4),
      depthBytesPerSample(4), antiAliasingSamples(0), screenMemory(64 * 64 * 12),
      renderTextureMemory(0), timerStart(0.0), clientTime(0.0f), renderThreadTime(0.0f),
      timerRunning(false)
{
    Reset();
}

void GfxDeviceStats::SetScreenParams(int width, int height, int colorBytes, int singleSampledBytes,
                                     int depthBytes, int samples)
{
    screenWidth = width;
    screenHeight = height;
    if (colorBytes >= 0)
        colorBytesPerSample = colorBytes;
    if (singleSampledBytes >= 0)
        singleSampledBytesPerPixel = singleSampledBytes;
    if (depthBytes >= 0)
        depthBytesPerSample = depthBytes;
    if (samples >= 0)
        antiAliasingSamples = samples;
    // One single-sampled surface plus colour and depth for every sample; 0 samples count as 1. At
    // 1920 x 1080 with 4 samples and 4-byte formats this is 4 + 4 * 8 = 36 bytes a pixel,
    // 74,649,600 in all.
    int64_t perPixel = singleSampledBytesPerPixel + std::max(antiAliasingSamples, 1) *
                                                        (colorBytesPerSample + depthBytesPerSample);
    screenMemory = static_cast<int32_t>(int64_t(width) * height * perPixel);
}

// Also clears the shadow casters, camera time and clear time, but clientTime waits for
// ResetFrameTimes.
void GfxDeviceStats::Reset()
{
    renderTargetChanges = 0;
    vertexUploads = vertexUploadBytes = 0;
    indexUploads = indexUploadBytes = 0;
    drawCalls = ranges = primitives = primitives2 = vertices = 0;
    dynamicBatches = dynamicBatchedObjects = dynamicBatchedPrimitives = dynamicBatchedVertices = 0;
    staticBatches = staticBatchedObjects = staticBatchedPrimitives = staticBatchedVertices = 0;
    setPassCalls = 0;
    gpuSkinnedVertices = 0;
    batchingTime = 0;
    shadowCasters = 0;
    cameraTime = 0;
    clearTime = 0;
}

void GfxDeviceStats::ResetFrameTimes()
{
    shadowCasters = 0;
    cameraTime = 0;
    clearTime = 0;
    clientTime = 0.0f;
}

// Overwrites, does not add. The target keeps its own shadow casters, camera, clear and client
// times and its screen values.
void GfxDeviceStats::CopyFrom(const GfxDeviceStats& other)
{
    renderTargetChanges = other.renderTargetChanges;
    vertexUploads = other.vertexUploads;
    vertexUploadBytes = other.vertexUploadBytes;
    indexUploads = other.indexUploads;
    indexUploadBytes = other.indexUploadBytes;
    drawCalls = other.drawCalls;
    ranges = other.ranges;
    primitives = other.primitives;
    primitives2 = other.primitives2;
    vertices = other.vertices;
    dynamicBatches = other.dynamicBatches;
    dynamicBatchedObjects = other.dynamicBatchedObjects;
    dynamicBatchedPrimitives = other.dynamicBatchedPrimitives;
    dynamicBatchedVertices = other.dynamicBatchedVertices;
    staticBatches = other.staticBatches;
    staticBatchedObjects = other.staticBatchedObjects;
    staticBatchedPrimitives = other.staticBatchedPrimitives;
    staticBatchedVertices = other.staticBatchedVertices;
    setPassCalls = other.setPassCalls;
    gpuSkinnedVertices = other.gpuSkinnedVertices;
    batchingTime = other.batchingTime;
    renderThreadTime = other.renderThreadTime;
}

void GfxDeviceStats::CopyFrameTimesFrom(const GfxDeviceStats& other)
{
    shadowCasters = other.shadowCasters;
    cameraTime = other.cameraTime;
    clearTime = other.clearTime;
    clientTime = other.clientTime;
}

// A second call before an end call moves the start and drops the time measured so far.
void GfxDeviceStats::BeginTiming()
{
    timerRunning = true;
    timerStart = GetTimeSinceStartup();
}

// Needs its own BeginTiming, as timerRunning is not tested here. The difference is taken in double
// and only then narrowed, which keeps short intervals exact after a long uptime. Intervals add up:
// 2 ms and 3 ms give 0.005.
void GfxDeviceStats::EndTiming()
{
    timerRunning = false;
    clientTime += static_cast<float>(GetTimeSinceStartup() - timerStart);
}

void GfxDeviceStats::EndRenderThreadTiming()
{
    timerRunning = false;
    renderThreadTime += static_cast<float>(GetTimeSinceStartup() - timerStart);
}
