#pragma once
// The stand-in of a rendering view's Metal layer: its configuration and the
// drawables it hands out. A drawable is a texture of the layer's drawable size
// and pixel format on its device; the layer keeps up to three, and one is free
// again once nothing but the layer holds it. With all three held, or without a
// device, nextDrawable answers none. A drawable size of 0 gives a drawable
// without a texture.

#include <cstdint>
#include <vector>

#include "Platform/Metal/MetalDevice.h"

namespace Metal
{
class Layer : public Object
{
public:
    static constexpr int kMaximumDrawableCount = 3;

    Device* GetDevice() const { return m_Device.Get(); }
    void SetDevice(Device* device);
    uint64_t PixelFormat() const { return m_PixelFormat; }
    void SetPixelFormat(uint64_t format);
    uint32_t DrawableWidth() const { return m_DrawableWidth; }
    uint32_t DrawableHeight() const { return m_DrawableHeight; }
    void SetDrawableSize(uint32_t width, uint32_t height);
    bool FramebufferOnly() const { return m_FramebufferOnly; }
    void SetFramebufferOnly(bool framebufferOnly) { m_FramebufferOnly = framebufferOnly; }
    bool PresentsWithTransaction() const { return m_PresentsWithTransaction; }
    void SetPresentsWithTransaction(bool value) { m_PresentsWithTransaction = value; }
    bool DrawsAsynchronously() const { return m_DrawsAsynchronously; }
    void SetDrawsAsynchronously(bool value) { m_DrawsAsynchronously = value; }
    const ClearColor& BackgroundColor() const { return m_BackgroundColor; }
    void SetBackgroundColor(const ClearColor& color) { m_BackgroundColor = color; }

    // nextDrawable (recorded on the device).
    Ref<Drawable> NextDrawable();

private:
    Ref<Device> m_Device;
    uint64_t m_PixelFormat = kPixelFormatBGRA8Unorm;
    uint32_t m_DrawableWidth = 0;
    uint32_t m_DrawableHeight = 0;
    bool m_FramebufferOnly = true;
    bool m_PresentsWithTransaction = false;
    bool m_DrawsAsynchronously = false;
    ClearColor m_BackgroundColor{0, 0, 0, 0};
    std::vector<Ref<Drawable>> m_Drawables;
};
}  // namespace Metal
