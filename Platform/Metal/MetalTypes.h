#pragma once
// The numbers of the Metal stand-in: pixel formats, texture types, actions,
// vertex formats and the other enumerations the device passes.

#include <cstdint>

namespace Metal
{
enum
{
    kMaxColorAttachments = 8,
    kMaxVertexAttributes = 31,
    kMaxBufferLayouts = 31,
};

enum PixelFormat : uint64_t
{
    kPixelFormatInvalid = 0,
    kPixelFormatA8Unorm = 1,
    kPixelFormatR8Unorm = 10,
    kPixelFormatR8Unorm_sRGB = 11,
    kPixelFormatR16Unorm = 20,
    kPixelFormatR16Float = 25,
    kPixelFormatB5G6R5Unorm = 40,
    kPixelFormatA1BGR5Unorm = 41,
    kPixelFormatABGR4Unorm = 42,
    kPixelFormatR32Uint = 53,
    kPixelFormatR32Float = 55,
    kPixelFormatRG16Float = 65,
    kPixelFormatRGBA8Unorm = 70,
    kPixelFormatRGBA8Unorm_sRGB = 71,
    kPixelFormatBGRA8Unorm = 80,
    kPixelFormatBGRA8Unorm_sRGB = 81,
    kPixelFormatRGB10A2Unorm = 90,
    kPixelFormatRG11B10Float = 92,
    kPixelFormatRG32Uint = 103,
    kPixelFormatRG32Float = 105,
    kPixelFormatRGBA16Float = 115,
    kPixelFormatRGBA32Uint = 123,
    kPixelFormatRGBA32Float = 125,
    kPixelFormatPVRTC_RGB_2BPP = 160,
    kPixelFormatPVRTC_RGB_4BPP = 162,
    kPixelFormatPVRTC_RGBA_2BPP = 164,
    kPixelFormatPVRTC_RGBA_4BPP = 166,
    kPixelFormatEAC_R11Unorm = 170,
    kPixelFormatEAC_R11Snorm = 172,
    kPixelFormatEAC_RG11Unorm = 174,
    kPixelFormatEAC_RG11Snorm = 176,
    kPixelFormatEAC_RGBA8 = 178,
    kPixelFormatETC2_RGB8 = 180,
    kPixelFormatETC2_RGB8A1 = 182,
    kPixelFormatDepth32Float = 252,
    kPixelFormatStencil8 = 253,
};

// How a pixel format stores its pixels: blocks of blockWidth x blockHeight
// pixels of blockBytes each (1 x 1 for plain formats), at least minBlocks
// blocks in each direction. blockBytes 0: a format the stand-in does not know.
struct PixelFormatLayout
{
    uint32_t blockWidth = 1;
    uint32_t blockHeight = 1;
    uint32_t blockBytes = 0;
    uint32_t minBlocks = 1;
};
PixelFormatLayout GetPixelFormatLayout(uint64_t format);
// Bytes of one row of blocks and of one image of a level of that size.
uint64_t PixelFormatRowBytes(uint64_t format, uint32_t width);
uint64_t PixelFormatImageBytes(uint64_t format, uint32_t width, uint32_t height);

enum TextureType : uint64_t
{
    kTextureType2D = 2,
    kTextureType2DMultisample = 4,
    kTextureTypeCube = 5,
    kTextureType3D = 7,
};

enum LoadAction : uint64_t
{
    kLoadActionDontCare = 0,
    kLoadActionLoad = 1,
    kLoadActionClear = 2,
};
enum StoreAction : uint64_t
{
    kStoreActionDontCare = 0,
    kStoreActionStore = 1,
    kStoreActionMultisampleResolve = 2,
};

enum SamplerMinMagFilter : uint64_t
{
    kSamplerMinMagFilterNearest = 0,
    kSamplerMinMagFilterLinear = 1,
};
enum SamplerMipFilter : uint64_t
{
    kSamplerMipFilterNotMipmapped = 0,
    kSamplerMipFilterNearest = 1,
    kSamplerMipFilterLinear = 2,
};
enum SamplerAddressMode : uint64_t
{
    kSamplerAddressModeClampToEdge = 0,
    kSamplerAddressModeRepeat = 2,
};

enum VertexFormat : uint64_t
{
    kVertexFormatInvalid = 0,
    kVertexFormatFloat4 = 31,
};
enum VertexStepFunction : uint64_t
{
    kVertexStepFunctionConstant = 0,
    kVertexStepFunctionPerVertex = 1,
};

enum CullMode : uint64_t
{
    kCullModeNone = 0,
    kCullModeFront = 1,
    kCullModeBack = 2,
};
enum PrimitiveType : uint64_t
{
    kPrimitiveTypePoint = 0,
    kPrimitiveTypeLine = 1,
    kPrimitiveTypeLineStrip = 2,
    kPrimitiveTypeTriangle = 3,
    kPrimitiveTypeTriangleStrip = 4,
};
enum IndexType : uint64_t
{
    kIndexTypeUInt16 = 0,
    kIndexTypeUInt32 = 1,
};

enum CommandBufferStatus : uint64_t
{
    kCommandBufferStatusNotEnqueued = 0,
    kCommandBufferStatusCommitted = 2,
    kCommandBufferStatusCompleted = 4,
};
}  // namespace Metal
