/*
 * Holds the settings from which pipelines, passes, samplers and textures are made, and lets them
 * be created from a class name. A caller asks a Bundle for a Class, passes it to NewInstance,
 * fills in the fields and hands the result to the device or an encoder. Nested descriptors and
 * textures are held by Ref and start out null, so a reader has to test them before use.
 */
#pragma once
// The descriptor classes of the Metal stand-in and the bundle that finds them
// by name. Descriptors are plain records; the device copies what it needs
// when it makes an object from one.

#include <functional>
#include <string>
#include <vector>

#include "Platform/Metal/MetalObject.h"
#include "Platform/Metal/MetalResources.h"
#include "Platform/Metal/MetalTypes.h"

namespace Metal
{

class StencilDescriptor : public Object
{
public:
    // DescriptorClass reads this through T::kClassName, which makes the string the key that
    // Bundle::ClassNamed compares. A new descriptor class needs such a constant and an entry in
    // the Bundle constructor to be found.
    static constexpr const char* kClassName = "MTLStencilDescriptor";
    uint64_t stencilCompareFunction = 7;
    uint64_t stencilFailureOperation = 0;
    uint64_t depthFailureOperation = 0;
    uint64_t depthStencilPassOperation = 0;
    uint32_t readMask = 0xFFFFFFFF;
    uint32_t writeMask = 0xFFFFFFFF;
};

class DepthStencilDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLDepthStencilDescriptor";
    uint64_t depthCompareFunction = 7;
    bool depthWriteEnabled = false;
    // Null until the caller sets it, as is the back face; nothing here creates the two stencil
    // descriptors. One StencilDescriptor may serve both faces, since the fields are only
    // references.
    Ref<StencilDescriptor> frontFaceStencil;
    Ref<StencilDescriptor> backFaceStencil;
};

class RenderPipelineColorAttachmentDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLRenderPipelineColorAttachmentDescriptor";
    // Starts invalid, so creating the descriptor does not choose a format; RenderPipelineState
    // copies whatever value is here for a filled slot.
    uint64_t pixelFormat = kPixelFormatInvalid;
    bool blendingEnabled = false;
    uint64_t rgbBlendOperation = 0;
    uint64_t alphaBlendOperation = 0;
    uint64_t sourceRGBBlendFactor = 1;
    uint64_t destinationRGBBlendFactor = 0;
    uint64_t sourceAlphaBlendFactor = 1;
    uint64_t destinationAlphaBlendFactor = 0;
    uint64_t writeMask = 15;
};

class VertexAttributeDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLVertexAttributeDescriptor";
    // Invalid until set: an attribute that exists but was never given a format can be told apart
    // from a configured one.
    uint64_t format = kVertexFormatInvalid;
    uint64_t offset = 0;
    // Index of the buffer that feeds the attribute. In Metal it also selects the entry of
    // VertexDescriptor::layouts that gives the stride, so attributes with bufferIndex 1 are
    // stepped by layouts[1].
    uint64_t bufferIndex = 0;
};

class VertexBufferLayoutDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLVertexBufferLayoutDescriptor";
    uint64_t stride = 0;
    uint64_t stepFunction = kVertexStepFunctionPerVertex;
    uint64_t stepRate = 1;
};

class VertexDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLVertexDescriptor";
    // Fixed slots that all start null. The position in the array is the attribute index, so gaps
    // are allowed and a loop over the slots must skip the null ones.
    Ref<VertexAttributeDescriptor> attributes[kMaxVertexAttributes];
    Ref<VertexBufferLayoutDescriptor> layouts[kMaxBufferLayouts];
};

class RenderPipelineDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLRenderPipelineDescriptor";
    // The one field that pipeline creation insists on: with it null,
    // Device::NewRenderPipelineStateWithDescriptor returns null. The fragment function may stay
    // null.
    Ref<Function> vertexFunction;
    Ref<Function> fragmentFunction;
    Ref<VertexDescriptor> vertexDescriptor;
    // The slot number is the colour attachment index. A null slot is skipped when the pipeline
    // state is built, so attachments 0 and 2 can be used with 1 left empty.
    Ref<RenderPipelineColorAttachmentDescriptor> colorAttachments[kMaxColorAttachments];
    uint64_t depthAttachmentPixelFormat = kPixelFormatInvalid;
    uint64_t stencilAttachmentPixelFormat = kPixelFormatInvalid;
    uint64_t sampleCount = 1;
};

// The part shared by colour, depth and stencil attachments: which texture, which part of it, and
// what happens to its contents at the start and end of the pass. The derived classes add only
// their clear value.
class RenderPassAttachmentDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLRenderPassAttachmentDescriptor";
    Ref<Texture> texture;
    uint64_t level = 0;
    uint64_t slice = 0;
    uint64_t depthPlane = 0;
    // By default the old contents are neither kept nor cleared. Setting a clear value in a derived
    // class is not enough to get a clear; the load action has to ask for it too.
    uint64_t loadAction = kLoadActionDontCare;
    uint64_t storeAction = kStoreActionDontCare;
    // Target of a multisample resolve, null when there is none. The level and slice below refer to
    // this texture and not to the one above.
    Ref<Texture> resolveTexture;
    uint64_t resolveLevel = 0;
    uint64_t resolveSlice = 0;
};

class RenderPassColorAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    // Hides the constant of the same name in the base class. Without it T::kClassName would still
    // compile but give the base's name, and ClassNamed, which returns the first match, would never
    // reach this class.
    static constexpr const char* kClassName = "MTLRenderPassColorAttachmentDescriptor";
    ClearColor clearColor{0, 0, 0, 1};
};

class RenderPassDepthAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    static constexpr const char* kClassName = "MTLRenderPassDepthAttachmentDescriptor";
    double clearDepth = 1.0;
};

class RenderPassStencilAttachmentDescriptor : public RenderPassAttachmentDescriptor
{
public:
    static constexpr const char* kClassName = "MTLRenderPassStencilAttachmentDescriptor";
    uint32_t clearStencil = 0;
};

class RenderPassDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLRenderPassDescriptor";
    Ref<RenderPassColorAttachmentDescriptor> colorAttachments[kMaxColorAttachments];
    Ref<RenderPassDepthAttachmentDescriptor> depthAttachment;
    Ref<RenderPassStencilAttachmentDescriptor> stencilAttachment;
};

// Has no fields of its own: the settings come from SamplerValues, so SamplerState can initialise
// its stored values straight from the descriptor.
class SamplerDescriptor : public Object, public SamplerValues
{
public:
    static constexpr const char* kClassName = "MTLSamplerDescriptor";
};

class TextureDescriptor : public Object
{
public:
    static constexpr const char* kClassName = "MTLTextureDescriptor";
    // With the defaults, a fresh descriptor already describes a valid 1x1x1 texture with one
    // level, one sample and one slice. Setting any of the sizes or counts to 0 makes the device
    // refuse it.
    uint64_t textureType = kTextureType2D;
    uint64_t pixelFormat = kPixelFormatRGBA8Unorm;
    uint64_t width = 1;
    uint64_t height = 1;
    uint64_t depth = 1;
    uint64_t mipmapLevelCount = 1;
    uint64_t sampleCount = 1;
    uint64_t arrayLength = 1;

    Ref<TextureDescriptor> Copy() const;
};

// A class of the bundle: its name and a way to make an instance.
class Class : public Object
{
public:
    Class(std::string name, std::function<Object*()> make)
        : m_Name(std::move(name)), m_Make(std::move(make))
    {
    }
    const std::string& Name() const { return m_Name; }
    // A new instance (alloc and init).
    Object* New() const { return m_Make(); }

private:
    std::string m_Name;
    // Gives out a bare pointer that nobody owns yet; NewInstance puts it into a Ref at once.
    std::function<Object*()> m_Make;
};

// A new instance of a descriptor class found by name; null for no class or
// a class of another kind.
template <typename T>
Ref<T> NewInstance(const Class* cls)
{
    if (cls == nullptr)
        return nullptr;
    // The Ref holds the object while its type is tested. The cast also accepts a base of the real
    // class: a colour attachment can be asked for as RenderPassAttachmentDescriptor, but as
    // TextureDescriptor it gives null.
    Ref<Object> object(cls->New());
    return Ref<T>(dynamic_cast<T*>(object.Get()));
}

// The framework bundle: answers classNamed: for its descriptor classes.
class Bundle : public Object
{
public:
    Bundle();
    // The class of that name, or null.
    Class* ClassNamed(const std::string& name) const;
    // The names of every class it has.
    std::vector<std::string> ClassNames() const;

private:
    // Filled by the constructor and not changed by any other member, so a pointer from ClassNamed
    // stays good while the bundle lives.
    std::vector<Ref<Class>> m_Classes;
};
}  // namespace Metal
