#pragma once
// The device values that cameras, lights and the render registry name:
// texture handles, pixel rectangles, render surfaces and the fixed-function
// light record.
// The device's types (Runtime/GfxDevice/GfxDeviceTypes.h) include them.

#include <cstdint>

// Handles of textures; 0 is none.
using TextureID = uint64_t;

struct RectInt
{
    int32_t x, y, width, height;

    friend bool operator==(const RectInt&, const RectInt&) = default;
};

// The fields every device's render surface record starts with.
struct RenderSurfaceBase
{
    TextureID textureID = 0;  // 0: renderbuffer-backed, back buffer or placeholder
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;  // slices of 3D targets
    int32_t samples = 1;
    uint32_t flags = 0;
    uint8_t loadAction = 0;   // 0 keep, 2 contents not needed
    uint8_t storeAction = 0;  // 1 contents not needed after rendering
    uint8_t colorSurface = 0;
    uint8_t backBuffer = 0;  // API objects belong to the front end
};

// One light of fixed-function lighting and the built-in light values.
struct GfxVertexLight
{
    float position[4] = {};  // w: 0 directional
    float spotDirection[4] = {};
    float color[4] = {};
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = -1.0f;  // degrees; not positive = no spot
    int32_t type = 0;         // 0 spot, 1 directional, 2 point
};

enum GfxLightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
};
