#pragma once
// The resources a compute kernel binds before it is dispatched, as callers
// hand them to the device.

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// What a kernel reads and writes, bound by UpdateComputeResources.
struct ComputeResourceBindings
{
    enum
    {
        kMaxEntries = 16,
        kImageBit = 0x80000000u  // an output value naming an image unit
    };

    struct Texture
    {
        TextureID texture = 0;
        int32_t unit = 0;
        int32_t dimension = kTexDim2D;
        int32_t samplerKind = 4;  // 0-3 a shared sampler object, 4 the texture's own
    };
    struct Buffer
    {
        ComputeBufferID buffer = 0;
        int32_t binding = 0;
        int32_t counterBinding = -1;
    };
    // A texture ID (value with kImageBit: its image unit) or a compute buffer
    // (value: its binding).
    struct Output
    {
        uint64_t resource = 0;
        uint32_t value = 0;
        int32_t counterBinding = -1;
    };

    Texture textures[kMaxEntries];
    Buffer buffers[kMaxEntries];
    Output outputs[kMaxEntries];
    int32_t textureCount = 0;
    int32_t bufferCount = 0;
    int32_t outputCount = 0;
};
