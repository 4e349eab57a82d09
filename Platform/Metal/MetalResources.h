#pragma once
// The objects a Metal stand-in device makes: buffers and textures in CPU
// memory, samplers, libraries and their functions, pipeline and depth-stencil
// states, errors, and the front end's drawables.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Metal/MetalObject.h"
#include "Platform/Metal/MetalTypes.h"

namespace Metal
{
class Device;
class RenderPipelineDescriptor;
class SamplerDescriptor;
class TextureDescriptor;

struct SamplerValues
{
    uint64_t minFilter = kSamplerMinMagFilterNearest;
    uint64_t magFilter = kSamplerMinMagFilterNearest;
    uint64_t mipFilter = kSamplerMipFilterNotMipmapped;
    uint64_t sAddressMode = kSamplerAddressModeClampToEdge;
    uint64_t tAddressMode = kSamplerAddressModeClampToEdge;
    uint64_t rAddressMode = kSamplerAddressModeClampToEdge;
    uint64_t maxAnisotropy = 1;
};

// An object made by a device: it keeps its device and a serial number.
class DeviceObject : public Object
{
public:
    explicit DeviceObject(Device& device);
    ~DeviceObject() override;
    Device& GetDevice() const { return *m_Device; }
    uint64_t Serial() const { return m_Serial; }
    // How the call log names it: its label, else #serial.
    std::string Name() const;

private:
    Ref<Device> m_Device;
    uint64_t m_Serial;
};

class Error : public Object
{
public:
    Error(std::string description, std::string failureReason)
        : m_Description(std::move(description)), m_FailureReason(std::move(failureReason))
    {
    }
    const std::string& LocalizedDescription() const { return m_Description; }
    const std::string& LocalizedFailureReason() const { return m_FailureReason; }

private:
    std::string m_Description;
    std::string m_FailureReason;
};

class Buffer : public DeviceObject
{
public:
    Buffer(Device& device, const void* bytes, uint64_t length);
    void* Contents() { return m_Bytes.data(); }
    uint64_t Length() const { return m_Length; }

private:
    uint64_t m_Length;
    std::vector<uint8_t> m_Bytes;
};

class Texture : public DeviceObject
{
public:
    Texture(Device& device, const TextureDescriptor& descriptor);

    uint64_t TextureType() const { return m_Type; }
    uint64_t PixelFormat() const { return m_PixelFormat; }
    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t Depth() const { return m_Depth; }
    uint32_t MipmapLevelCount() const { return m_LevelCount; }
    uint32_t SampleCount() const { return m_SampleCount; }
    uint32_t ArrayLength() const { return m_ArrayLength; }
    // Slices: 6 per array element for cube maps, else one per element.
    uint32_t SliceCount() const;

    // replaceRegion:mipmapLevel:slice:withBytes:bytesPerRow:bytesPerImage:
    // (bytes per row or image 0: the natural size of the region).
    void ReplaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes,
                       uint64_t bytesPerRow, uint64_t bytesPerImage);
    // replaceRegion:mipmapLevel:withBytes:bytesPerRow: (slice 0).
    void ReplaceRegion(const Region& region, uint32_t level, const void* bytes,
                       uint64_t bytesPerRow);
    // getBytes:bytesPerRow:fromRegion:mipmapLevel: (slice 0).
    void GetBytes(void* bytes, uint64_t bytesPerRow, const Region& region, uint32_t level) const;

    // The stand-in's own access: the bytes of one image (a level of a slice,
    // at depth z; every sample of a pixel one after the other).
    uint8_t* Image(uint32_t level, uint32_t slice, uint32_t z = 0);
    const uint8_t* Image(uint32_t level, uint32_t slice, uint32_t z = 0) const;
    uint32_t LevelWidth(uint32_t level) const;
    uint32_t LevelHeight(uint32_t level) const;
    uint32_t LevelDepth(uint32_t level) const;
    uint64_t ImageBytes(uint32_t level) const;

    // Carried out by encoders: a clear of one image to an encoded pixel, the
    // resolve into a single-sample texture (the samples of a pixel are equal,
    // since nothing is rasterised: sample 0 is taken), a mipmap chain made by
    // averaging 2 x 2 pixels.
    void Fill(uint32_t level, uint32_t slice, const std::vector<uint8_t>& pixel);
    void ResolveInto(Texture& destination, uint32_t level, uint32_t slice,
                     uint32_t destinationLevel, uint32_t destinationSlice) const;
    void GenerateMipmaps();

private:
    bool RegionInside(const Region& region, uint32_t level) const;
    uint64_t PixelBytes() const;

    uint64_t m_Type;
    uint64_t m_PixelFormat;
    uint32_t m_Width, m_Height, m_Depth, m_LevelCount, m_SampleCount, m_ArrayLength;
    std::vector<std::vector<uint8_t>> m_Levels;
};

// The bytes of one pixel of a format for a clear colour, depth or stencil
// value (empty for a format the stand-in cannot encode).
std::vector<uint8_t> EncodeClearColor(uint64_t format, const ClearColor& color);
std::vector<uint8_t> EncodeClearDepth(uint64_t format, double depth);

class SamplerState : public DeviceObject
{
public:
    SamplerState(Device& device, const SamplerDescriptor& descriptor);
    const SamplerValues& Values() const { return m_Values; }

private:
    SamplerValues m_Values;
};

class Library;
class Function : public DeviceObject
{
public:
    Function(Device& device, std::string name) : DeviceObject(device), m_Name(std::move(name)) {}
    const std::string& FunctionName() const { return m_Name; }

private:
    std::string m_Name;
};

class Library : public DeviceObject
{
public:
    Library(Device& device, std::string source) : DeviceObject(device), m_Source(std::move(source))
    {
    }
    // newFunctionWithName: a function when the source defines a vertex,
    // fragment or kernel function of that name, else null.
    Ref<Function> NewFunctionWithName(const std::string& name);
    const std::string& Source() const { return m_Source; }

private:
    std::string m_Source;
};

class RenderPipelineColorAttachmentDescriptor;
class VertexDescriptor;
class DepthStencilDescriptor;

// A pipeline keeps the descriptor's parts it was made from, for tests.
class RenderPipelineState : public DeviceObject
{
public:
    RenderPipelineState(Device& device, const RenderPipelineDescriptor& descriptor);
    ~RenderPipelineState() override;
    uint64_t ColorPixelFormat(int index) const { return m_ColorFormats[index]; }
    uint64_t SampleCount() const { return m_SampleCount; }
    const RenderPipelineColorAttachmentDescriptor* ColorAttachment(int index) const
    {
        return m_ColorAttachments[index].Get();
    }
    const VertexDescriptor* GetVertexDescriptor() const { return m_VertexDescriptor.Get(); }
    Function* VertexFunction() const { return m_VertexFunction.Get(); }
    Function* FragmentFunction() const { return m_FragmentFunction.Get(); }

private:
    uint64_t m_ColorFormats[kMaxColorAttachments] = {};
    uint64_t m_SampleCount;
    Ref<RenderPipelineColorAttachmentDescriptor> m_ColorAttachments[kMaxColorAttachments];
    Ref<VertexDescriptor> m_VertexDescriptor;
    Ref<Function> m_VertexFunction;
    Ref<Function> m_FragmentFunction;
};

class DepthStencilState : public DeviceObject
{
public:
    DepthStencilState(Device& device, const DepthStencilDescriptor& descriptor);
    ~DepthStencilState() override;
    const DepthStencilDescriptor& Descriptor() const { return *m_Descriptor; }

private:
    Ref<DepthStencilDescriptor> m_Descriptor;  // a copy
};

// A drawable of the front end's layer: the texture it presents.
class Drawable : public Object
{
public:
    explicit Drawable(Ref<Texture> texture) : m_Texture(std::move(texture)) {}
    Texture* GetTexture() const { return m_Texture.Get(); }

private:
    Ref<Texture> m_Texture;
};

}  // namespace Metal
