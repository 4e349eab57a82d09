/*
 * Defines the structs that are copied byte for byte into the command stream and read back on the
 * other side, so the order, type and size of their members are a contract between writer and
 * reader. Data of variable length is not part of a struct but follows it, with its count or
 * presence given by a member. Pointers travel as plain addresses, so what they point to must live
 * until the command has been carried out. Filler members make gaps before 8-byte members visible,
 * and the assertions at the end fix many of the sizes for 8-byte pointers.
 */
#pragma once
// The fixed records of the threaded commands, member by member as they lie in
// the stream. ThreadedCommands.cpp takes their sizes; members written as "not
// written" are left as they were in the stream.

#include <cstdint>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxBuffer;
class ImageReference;
class VertexDeclaration;

struct ClearPayload
{
    uint32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
};

struct LightingPayload
{
    uint8_t on;
    uint8_t separateSpecular;
    // Fills the two flag bytes up to 4, where colorMaterial is aligned.
    uint8_t notWritten[2];
    int32_t colorMaterial;
};

struct MaterialPayload
{
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emissive[4];
    float shininess;
};

struct CreateTextureCombinersPayload
{
    uint32_t count;
    uint8_t hasVertexColorOrLighting;
    uint8_t usesAddSpecular;
    uint8_t zero[2];
};

struct SetTexturePayload
{
    int32_t stage;
    int32_t unit;
    int32_t samplerUnit;
    // Three 4-byte members end at 12; this filler puts the 8-byte texture at 16.
    int32_t notWritten;
    uint64_t texture;
    int32_t dimension;
    float mipBias;
};

struct TextureParamsPayload
{
    uint64_t texture;
    int32_t dimension;
    int32_t filter;
    int32_t wrap;
    int32_t anisotropy;
    uint8_t hasMips;
    uint8_t notDefined[3];
    int32_t notWritten;
};

struct ShaderPassHeader
{
    int32_t count;
    int32_t valueCount;
};

struct CreateGpuProgramPayload
{
    const char* source;
    void* output;
    void* reply;
};

// Three parallel arrays indexed by shader stage: entry i of programs, params and sizes belong
// together.
struct ShadersMainThreadPayload
{
    const void* programs[kShaderStageCount];
    const void* params[kShaderStageCount];
    int32_t sizes[kShaderStageCount];
};

struct BeginDynamicBatchingPayload
{
    ChannelAssigns channels;
    uint32_t channelMask;
    uint32_t stride;
    // Brings declaration to offset 48: the channels take 36 bytes, and the mask, the stride and
    // this filler 4 each.
    uint32_t notWritten;
    VertexDeclaration* declaration;
    uint64_t vertexCount;
    uint64_t indexCount;
    int32_t topology;
    // Rounds the record from 76 up to 80 bytes, a multiple of its 8-byte alignment.
    uint32_t notWritten2;
};

struct BatchStatsPayload
{
    uint32_t primitives;
    uint32_t vertices;
    uint32_t objects;
};

struct DynamicBatchMeshPayload
{
    float matrix[16];
    BatchVertexSource vertices;
    uint32_t firstVertex;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
    uint32_t flags;
};

struct DynamicBatchSpritePayload
{
    float matrix[16];
    const void* vertices;
    uint32_t vertexCount;
    uint32_t notWritten;
    const uint16_t* indices;
    uint32_t indexCount;
    uint32_t color;
};

struct ColorSurfacePayload
{
    uint64_t texture;
    int32_t width;
    int32_t height;
    int32_t samples;
    int32_t depth;
    int32_t dimension;
    int32_t format;
    uint32_t createFlags;
    // The members before this end at 36; the filler makes 40. The depth record below has one
    // 4-byte member fewer and needs none.
    uint32_t notWritten;
};

struct DepthSurfacePayload
{
    uint64_t texture;
    int32_t width;
    int32_t height;
    int32_t samples;
    int32_t dimension;
    int32_t depthFormat;
    uint32_t createFlags;
};

struct SurfacePairPayload
{
    RenderSurfaceHandle first;
    RenderSurfaceHandle second;
};

struct SurfaceStatePayload
{
    RenderSurfaceHandle surface;
    int32_t mode;
    int32_t value;
};

struct NativeTexturePayload
{
    uint64_t texture;
    int64_t nativeTexture;
    uint8_t zero;
    uint8_t notDefined[7];
};

struct UploadTexture2DPayload
{
    uint64_t texture;
    int32_t dimension;
    int32_t dataSize;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t mipCount;
    uint32_t uploadFlags;
    int32_t colorSpace;
};

struct UploadTextureSubData2DPayload
{
    uint64_t texture;
    int32_t dataSize;
    int32_t mipLevel;
    RectInt region;
    int32_t format;
    int32_t colorSpace;
};

// Cube maps and 3D textures: the data size, then the operation's numbers.
struct UploadTextureVolumePayload
{
    uint64_t texture;
    int32_t dataSize;
    // They start at offset 12 and end at 36. Their meaning depends on the command, so writer and
    // reader must agree on the order for each one.
    int32_t values[6];
    int32_t notWritten;
};

struct SparseTexturePayload
{
    uint64_t texture;
    int32_t width;
    int32_t height;
    int32_t format;
    int32_t mipCount;
    int32_t colorSpace;
    // Puts the reply pointer at offset 32 and not at 28.
    int32_t notWritten;
    // The address of the caller's own object, which must stay alive until the reply has been
    // written.
    SparseTextureInfo* reply;
};

struct SparseTilePayload
{
    uint64_t texture;
    int32_t tileX;
    int32_t tileY;
    int32_t mip;
    int32_t dataSize;
    int32_t rowPitch;
    int32_t notWritten;
};

// Bits of one 64-bit word, each in a byte of its own; both together give 0x101.
enum : uint64_t
{
    kPresentSignal = 1 << 0,     // no present was pending: the worker signals when done
    kPresentHasRecord = 1 << 8,  // a present record follows
};

struct ImmediateTexCoordPayload
{
    int32_t unit;
    float u, v, w;
};

struct ImmediateBeginPayload
{
    uint32_t type;
    // The channels are outside this record, so a reader that ignores the flag would take the bytes
    // of the next value for them, or the reverse.
    uint32_t hasChannels;  // a ChannelAssigns record follows
};

struct CaptureScreenshotPayload
{
    int32_t x, y, width, height;
    uint8_t* destination;
    bool* reply;
};

struct ReadbackImagePayload
{
    ImageReference* image;
    int32_t x, y, width, height, destX, destY;
    bool* reply;
};

struct GrabIntoRenderTexturePayload
{
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    int32_t x, y, width, height;
};

struct UpdateBufferPayload
{
    GfxBuffer* buffer;
    int32_t usage;
    int32_t mode;
    // 64 bits wide, unlike the 32-bit data sizes of the texture uploads.
    uint64_t size;
    uint32_t flags;
    uint32_t hasData;
};

struct EndBufferWritePayload
{
    GfxBuffer* buffer;
    uint64_t offset;
    uint64_t size;
};

struct DrawBuffersPayload
{
    IndexBuffer* indexBuffer;
    int32_t streamCount;
    int32_t rangeCount;
    VertexDeclaration* declaration;
    // Keeps its place whatever hasChannels says, so the record stays at 64 bytes; compare
    // ImmediateBeginPayload, where the channels follow only if present.
    ChannelAssigns channels;
    uint32_t hasChannels;
};

struct DynamicVBOChunkPayload
{
    int32_t stride;
    int32_t vertexCount;
    int32_t indexCount;
    int32_t renderMode;
};

struct DynamicVBODrawPayload
{
    ChannelAssigns channels;
    // Raises the 36 bytes of channels to 40 for the pointer. There is no presence flag here: null
    // channels are sent as an empty-initialised record.
    uint32_t notWritten;
    VertexDeclaration* declaration;
};

struct ComputeConstantBufferEntry
{
    uint64_t buffer;
    uint32_t size;
    uint32_t offset;
    int32_t bindPoint;
    // Makes an entry 24 bytes, so that in an array each buffer handle falls on a multiple of 8.
    uint32_t notWritten;
};

// The entries of the compute bindings' four lists (the third list is the
// buffers', the second the textures' sampler kinds, plain 32-bit values).
struct ComputeTextureEntry
{
    uint64_t texture;
    int32_t unit;
    int32_t dimension;
};
struct ComputeBufferEntry
{
    uint64_t buffer;
    int32_t binding;
    int32_t counterBinding;
};
// An output's one resource comes first; the spare handle and value are 0.
struct ComputeOutputEntry
{
    uint64_t resource;
    uint64_t spareHandle;
    uint32_t value;
    int32_t counterBinding;
    int32_t spareValue;
    uint32_t notWritten;
};

// The header of a name: the object it names, then the length with the zero.
struct NameHeader
{
    uint64_t object;
    // Counts the terminating zero: a name of 5 characters has length 6, and its inline block is
    // rounded up to 8 bytes.
    int32_t length;
    int32_t notWritten;
};

// A changed member stops the build here instead of shifting each later value in the stream. The
// clear record is 4 + 16 + 4 + 4 = 28 bytes, the material four colours of 16 and one float, 68.
static_assert(sizeof(ClearPayload) == 28 && sizeof(MaterialPayload) == 68);
static_assert(sizeof(SetTexturePayload) == 32 && sizeof(TextureParamsPayload) == 32);
// Six stages with two pointers and one 32-bit size each: 48 + 48 + 24 = 120. Another stage count
// or pointer size fails here.
static_assert(sizeof(ShadersMainThreadPayload) == 120);
static_assert(sizeof(BeginDynamicBatchingPayload) == 80);
static_assert(sizeof(DynamicBatchSpritePayload) == 96);
static_assert(sizeof(ColorSurfacePayload) == 40 && sizeof(DepthSurfacePayload) == 32);
// This type comes from an included header, so a change made there shows up here.
static_assert(sizeof(RenderTargetSetup) == 112);
static_assert(sizeof(UploadTextureSubData2DPayload) == 40 &&
              sizeof(UploadTextureVolumePayload) == 40);
static_assert(sizeof(SparseTexturePayload) == 40 && sizeof(SparseTilePayload) == 32);
static_assert(sizeof(UpdateBufferPayload) == 32 && sizeof(EndBufferWritePayload) == 24);
// Both contain ChannelAssigns, so they also fail when that type no longer takes 36 bytes.
static_assert(sizeof(DrawBuffersPayload) == 64 && sizeof(DynamicVBODrawPayload) == 48);
static_assert(sizeof(NameHeader) == 16);
