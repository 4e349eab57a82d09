/*
 * Fills the bundle with the descriptor classes and answers lookups by name or lists the names. The
 * constructor builds the list once, and both lookups walk it in that order. Copying a texture
 * descriptor is here too, apart from the bundle.
 */
#include "Platform/Metal/MetalDevice.h"

namespace Metal
{
// The fields are plain values, so the copy shares nothing with the source. They are listed by
// hand: a field added to the class keeps its default in the copy until it gets a line here.
Ref<TextureDescriptor> TextureDescriptor::Copy() const
{
    Ref<TextureDescriptor> copy = MakeRef<TextureDescriptor>();
    copy->textureType = textureType;
    copy->pixelFormat = pixelFormat;
    copy->width = width;
    copy->height = height;
    copy->depth = depth;
    copy->mipmapLevelCount = mipmapLevelCount;
    copy->sampleCount = sampleCount;
    copy->arrayLength = arrayLength;
    return copy;
}

namespace
{
template <typename T>
Ref<Class> DescriptorClass()
{
    // The maker returns a bare pointer to a new object, which the caller has to take into a Ref.
    return MakeRef<Class>(T::kClassName, [] { return static_cast<Object*>(new T()); });
}
}  // namespace

Bundle::Bundle()
{
    m_Classes = {DescriptorClass<DepthStencilDescriptor>(),
                 DescriptorClass<StencilDescriptor>(),
                 DescriptorClass<RenderPipelineDescriptor>(),
                 DescriptorClass<RenderPipelineColorAttachmentDescriptor>(),
                 DescriptorClass<RenderPassDescriptor>(),
                 DescriptorClass<RenderPassAttachmentDescriptor>(),
                 DescriptorClass<RenderPassColorAttachmentDescriptor>(),
                 DescriptorClass<RenderPassDepthAttachmentDescriptor>(),
                 DescriptorClass<RenderPassStencilAttachmentDescriptor>(),
                 DescriptorClass<SamplerDescriptor>(),
                 DescriptorClass<VertexDescriptor>(),
                 DescriptorClass<VertexAttributeDescriptor>(),
                 DescriptorClass<VertexBufferLayoutDescriptor>(),
                 DescriptorClass<TextureDescriptor>()};
}

// The match is exact and case-sensitive. The pointer is borrowed from the bundle's own Ref.
Class* Bundle::ClassNamed(const std::string& name) const
{
    for (const Ref<Class>& cls : m_Classes)
        if (cls->Name() == name)
            return cls.Get();
    return nullptr;
}

std::vector<std::string> Bundle::ClassNames() const
{
    std::vector<std::string> names;
    for (const Ref<Class>& cls : m_Classes)
        names.push_back(cls->Name());
    return names;
}
}  // namespace Metal
