#pragma once
// Values and records that cross the graphics device interface: renderer codes,
// primitive types, render-state descriptors, render surfaces and render-target
// set-ups, draw ranges and vertex streams (with the camera's, CameraGfxTypes.h).
// Kept free of heavy includes: every renderer includes it.

#include <cstdint>

#include "Runtime/Camera/CameraGfxTypes.h"

// Which API a device talks to; every device stores one.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNone = 4,  // no graphics
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,  // desktop core profile
};

// The rendering API that the front end chose.
enum TavixRenderingAPI : int32_t
{
    kRenderingAPIOpenGLES2 = 2,
    kRenderingAPIOpenGLES3 = 3,
    kRenderingAPIMetal = 4,
};

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// Primitives drawn from n vertices (or indices); quads count as two triangles.
inline uint32_t GetPrimitiveCount(uint32_t n, int32_t topology)
{
    switch (topology)
    {
        case kPrimitiveTriangles:
            return n / 3;
        case kPrimitiveTriangleStrip:
            return n > 2 ? n - 2 : 0;
        case kPrimitiveQuads:
            return n / 4 * 2;
        case kPrimitiveLines:
            return n / 2;
        case kPrimitiveLineStrip:
            return n > 1 ? n - 1 : 0;
        case kPrimitivePoints:
            return n;
        default:
            return 0;
    }
}

enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1 << 0,
    kGfxClearDepth = 1 << 1,
    kGfxClearStencil = 1 << 2,
    kGfxClearAll = kGfxClearColor | kGfxClearDepth | kGfxClearStencil,
};

enum ShaderStage : int32_t
{
    kShaderVertex = 0,
    kShaderFragment,
    kShaderHull,
    kShaderDomain,
    kShaderGeometry,
    kShaderCompute,
    kShaderStageCount,
};

// Handles of compute buffers; 0 is none (texture handles: CameraGfxTypes.h).
using ComputeBufferID = uint32_t;

// Texture dimensions; a property that declares kTexDimAny takes every kind.
enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
    kTexDimCount = 6,
};

// What a program's texture parameter hands the device: the texture, its mip
// bias, and the dimension in the low 4 bits of flags.
struct TextureBinding
{
    TextureID texture = 0;
    float mipBias = 0.0f;
    uint8_t flags = 0;
    uint8_t padding[3] = {};
};
static_assert(sizeof(TextureBinding) == 16);

// The compare functions of the depth, stencil and alpha tests.
enum CompareFunction : uint8_t
{
    kFuncDisabled = 0,  // no test
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
};

enum BlendMode : uint8_t
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
};

enum BlendOp : uint8_t
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
    kBlendOpLogicalFirst = 5,  // 5 to 20: logical operations (clear ... set)
    kBlendOpLogicalLast = 20,
    kBlendOpAdvancedFirst = 21,  // 21 to 35: advanced equations (multiply ... luminosity)
    kBlendOpAdvancedLast = 35,
};

enum StencilOp : uint8_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
};

// Descriptors are compared and hashed as raw bytes: the zero bytes must be zero.
struct GfxBlendState
{
    uint8_t renderTargetWriteMask = 15;  // bit 0 red ... bit 3 alpha
    uint8_t zero1[3] = {};
    BlendMode srcBlend = kBlendOne;
    BlendMode dstBlend = kBlendZero;
    BlendMode srcBlendAlpha = kBlendOne;
    BlendMode dstBlendAlpha = kBlendZero;
    BlendOp blendOp = kBlendOpAdd;
    BlendOp blendOpAlpha = kBlendOpAdd;
    CompareFunction alphaTest = kFuncDisabled;
    uint8_t alphaToMask = 0;
};
static_assert(sizeof(GfxBlendState) == 12);

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    CompareFunction depthFunc = kFuncLEqual;
};
static_assert(sizeof(GfxDepthState) == 2);

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t zero = 0;
    CompareFunction stencilFuncFront = kFuncAlways;
    StencilOp stencilPassOpFront = kStencilOpKeep;
    StencilOp stencilFailOpFront = kStencilOpKeep;
    StencilOp stencilZFailOpFront = kStencilOpKeep;
    CompareFunction stencilFuncBack = kFuncAlways;
    StencilOp stencilPassOpBack = kStencilOpKeep;
    StencilOp stencilFailOpBack = kStencilOpKeep;
    StencilOp stencilZFailOpBack = kStencilOpKeep;
};
static_assert(sizeof(GfxStencilState) == 12);

enum CullMode : int32_t
{
    kCullUnknown = -1,
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

struct GfxRasterState
{
    CullMode cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};
static_assert(sizeof(GfxRasterState) == 12);

// State objects that the devices make from descriptors; a device returns the
// same object for equal descriptors while it lives, so the pointer names the
// state. Devices may derive larger records from these.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// Fixed-function fog.
struct GfxFogParams
{
    int32_t mode = 0;  // 0 off, 1 linear, 2 exp, 3 exp2; -1 unknown
    float color[4] = {};
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};

enum RenderSurfaceFlags : uint32_t
{
    kSurfaceMipmapped = 1 << 1,
    kSurfaceSRGB = 1 << 2,
    kSurfaceShadowMap = 1 << 3,
    kSurfacePooledDepth = 1 << 5,
    kSurfacePlaceholder = 1 << 6,
    kSurfaceGenerateMips = 1 << 7,
    kSurfaceResolveTarget = 1 << 9,
    kSurfaceVRStorage = 1 << 10,
};

using RenderSurfaceHandle = RenderSurfaceBase*;

enum
{
    kMaxSupportedRenderTargets = 8
};

struct RenderTargetSetup
{
    RenderSurfaceHandle color[kMaxSupportedRenderTargets] = {};
    RenderSurfaceHandle depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubemapFace = -1;
    int32_t depthSlice = 0;
    uint32_t flags = 0;
    uint8_t colorLoadAction[kMaxSupportedRenderTargets] = {};
    uint8_t colorStoreAction[kMaxSupportedRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

// One range of a DrawBuffers call.
struct DrawBuffersRange
{
    int32_t topology = kPrimitiveTriangles;
    uint32_t firstIndexByte = 0;  // byte offset of the first 16-bit index
    uint32_t indexCount = 0;      // 0: not indexed
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;  // 0 or 1: not instanced
};

class VertexBuffer;
class IndexBuffer;

enum
{
    kMaxVertexStreams = 4
};

struct VertexStreamSource
{
    VertexBuffer* buffer = nullptr;
    uint32_t stride = 0;
    uint32_t offset = 0;
};

// The per-vertex channels; bit i of a channel mask stands for channel i.
enum ShaderChannel
{
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTexCoord2 = 5,
    kShaderChannelTexCoord3 = 6,
    kShaderChannelTangent = 7,
    kShaderChannelCount = 8
};
enum : uint32_t
{
    kShaderChannelsAll = 0xFF,
    kShaderChannelsTexCoords = 0x78,
};

// Component formats of a channel.
enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,   // unsigned byte standing for 0..1, always four components
    kChannelFormatByte = 3,    // signed byte standing for -1..1
    kChannelFormatUInt32 = 4,  // four bytes the device interprets
    kChannelFormatCount = 5
};

// Where each mesh channel sits in the vertex streams.
struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;  // 0: channel absent

    bool IsValid() const { return dimension != 0; }
};

struct VertexChannelsLayout
{
    ChannelInfo channels[kShaderChannelCount] = {};
};

// A mesh's vertices as dynamic batching reads them: the block, the channel
// table, and each stream's byte offset in the block and stride. Positions are
// three floats; normal and tangent share the position's stream, and the
// colour and texture coordinates follow each other in one stream.
struct BatchVertexSource
{
    const uint8_t* data = nullptr;
    VertexChannelsLayout channels;
    uint32_t streamOffsets[kMaxVertexStreams] = {};
    uint32_t streamStrides[kMaxVertexStreams] = {};
};

// Where a program wants one per-draw matrix; offset -1: not used. Inside a
// constant buffer the slot names the buffer by its name ID and size, both
// kept whole (packed into one word, a size of 65,536 or a name past 65,535
// would name another buffer); name -1: outside any.
struct PerDrawMatrixSlot
{
    int32_t offset = -1;
    uint16_t rows = 0;
    uint16_t columns = 0;
    int32_t constantBufferName = -1;
    uint32_t constantBufferSize = 0;
};

// One value of GfxDevice::SetShaders: a property, its kind (1 vector, 4
// matrix) or texture dimension (0: not a texture), and where its value
// starts in the value buffer, in 4-byte units.
struct GfxShaderPassValue
{
    int32_t nameID;
    uint8_t kind;
    uint8_t textureDimension;
    uint16_t padding;
    uint32_t valueIndex;
};
enum : uint8_t
{
    kShaderPassValueVector = 1,
    kShaderPassValueMatrix = 4,
};

// The per-draw values of a pass.
struct GfxShaderPassState
{
    const GfxShaderPassValue* values = nullptr;
    int32_t count = 0;
    const uint32_t* buffer = nullptr;
};

// How a texture is sampled: filter (0 point, 1 bilinear, 2 trilinear), wrap
// mode, anisotropy, and whether it has mips.
struct TextureSamplingSettings
{
    int32_t filter = 1;
    int32_t wrap = 0;
    int32_t anisotropy = 1;
    bool hasMips = false;
};

// Size of a sparse texture tile.
struct SparseTextureInfo
{
    int32_t tileWidth = 1;
    int32_t tileHeight = 1;
};
