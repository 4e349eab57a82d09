/*
 * Hands out drawables from a pool that grows on demand and reuses them by reference count.
 * Changing the device, format or size empties the pool, so the next drawable is built from the
 * current settings, while drawables held elsewhere keep their old texture.
 */
#include "Platform/Metal/MetalLayer.h"

#include <string>

namespace Metal
{
void Layer::SetDevice(Device* device)
{
    m_Device = device;
    m_Drawables.clear();
}

void Layer::SetPixelFormat(uint64_t format)
{
    m_PixelFormat = format;
    m_Drawables.clear();
}

void Layer::SetDrawableSize(uint32_t width, uint32_t height)
{
    if (width == m_DrawableWidth && height == m_DrawableHeight)
        return;
    m_DrawableWidth = width;
    m_DrawableHeight = height;
    m_Drawables.clear();
}

Ref<Drawable> Layer::NextDrawable()
{
    if (!m_Device)
        return nullptr;
    m_Device->Record("nextDrawable");
    // A count of 1 is the pool's own reference. The Ref returned raises it to 2, so a drawable is
    // passed over until its holders let go.
    for (const Ref<Drawable>& drawable : m_Drawables)
        if (drawable->RefCount() == 1)
            return drawable;
    if (int(m_Drawables.size()) == kMaximumDrawableCount)
        return nullptr;
    Ref<Texture> texture;
    if (m_DrawableWidth != 0 && m_DrawableHeight != 0)
    {
        TextureDescriptor descriptor;
        descriptor.pixelFormat = m_PixelFormat;
        descriptor.width = m_DrawableWidth;
        descriptor.height = m_DrawableHeight;
        texture = m_Device->NewTextureWithDescriptor(descriptor);
        if (texture)
            texture->SetLabel("drawable" + std::to_string(m_Drawables.size()));
    }
    m_Drawables.push_back(MakeRef<Drawable>(texture));
    return m_Drawables.back();
}
}  // namespace Metal
