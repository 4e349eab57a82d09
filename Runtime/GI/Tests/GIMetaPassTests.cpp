// The meta pass on a device that cannot draw: nothing is drawn or read back,
// and the frame it opened is closed again.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"

namespace
{
// Counts clears and read-backs; a lost device reports an invalid state.
class MetaPassDevice : public PassTestDevice
{
public:
    bool IsValidState() override { return !lost; }
    void Clear(uint32_t flags, const ColorRGBA& color, float depth, int stencil) override
    {
        PassTestDevice::Clear(flags, color, depth, stencil);
        ++clears;
    }
    bool ReadbackImage(ImageReference& image, int, int, int width, int height, int, int) override
    {
        for (int y = 0; y < height; ++y)
            std::memset(image.GetRowPtr(y), 0, size_t(width) * 4);
        ++readbacks;
        return true;
    }

    bool lost = false;
    int clears = 0;
    int readbacks = 0;
};

TEST(GIMetaPass, ALostDeviceDrawsNothingAndClosesItsFrame)
{
    MetaPassDevice device;
    bool* bytes = &GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32];
    const bool savedBytes = *bytes;
    *bytes = true;
    const GIMetaRendererRecords none(kMemTempAlloc);
    for (bool lost : {false, true})
    {
        SCOPED_TRACE(lost ? "lost" : "valid");
        device.lost = lost;
        device.clears = device.readbacks = 0;
        dynamic_array<uint8_t> image(kMemTempAlloc);
        EXPECT_EQ(RenderMetaPass(0, 4, 4, none, kGIMetaAlbedo, image), !lost);
        EXPECT_EQ(device.clears, lost ? 0 : 1);
        EXPECT_EQ(device.readbacks, lost ? 0 : 1);
        EXPECT_FALSE(device.IsInsideFrame());
    }
    *bytes = savedBytes;
}
}  // namespace
