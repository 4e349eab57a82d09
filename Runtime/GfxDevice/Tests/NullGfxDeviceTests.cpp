/*
 * Checks that the device that draws nothing still keeps the state its callers read back: pixels,
 * buffers, render targets, transforms and view settings. Each test makes its own device and calls
 * it directly, without setting it as the current one. Results are compared with small hand-worked
 * values, above all at the edges of buffers and images.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Image/ImageReference.h"

namespace
{
TEST(NullGfxDevice, ReadsReturnClearedPixels)
{
    NullGfxDevice device;
    std::vector<uint8_t> pixels(4 * 3 * 2, 0x5A);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, 3, 2, pixels.data()));
    EXPECT_EQ(pixels, std::vector<uint8_t>(24, 0));

    std::vector<uint8_t> image(4 * 4 * 4, 0x5A);
    ImageReference reference(4, 4, 16, kTexFormatRGBA32, image.data());
    // Clears a 2 by 2 block placed at (1, 1) in the 4 by 4 image. The pixels around it must keep
    // 0x5A, which shows that the rows are stepped by the image's width and not the block's.
    EXPECT_TRUE(device.ReadbackImage(reference, 0, 0, 2, 2, 1, 1));
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(image[(y * 4 + x) * 4], inside ? 0 : 0x5A) << x << "," << y;
        }
    }
}

TEST(NullGfxDevice, BufferLocksStayInsideTheBuffer)
{
    NullGfxDevice device;
    VertexBuffer* buffer = device.CreateVertexBuffer();
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device.UpdateVertexBuffer(buffer, kGfxBufferStatic, kGfxBufferModeImmutable, 8, data, 0);
    EXPECT_EQ(buffer->GetBufferSize(), 8u);
    const auto* locked = static_cast<const uint8_t*>(device.BeginVertexBufferWrite(buffer, 4, 4));
    ASSERT_NE(locked, nullptr);
    // The write range gives access to the existing contents: starting at byte 4, the first value
    // seen is 5.
    EXPECT_EQ(locked[0], 5);
    // Four and five make 9, one byte more than the buffer holds.
    EXPECT_EQ(device.BeginVertexBufferWrite(buffer, 4, 5), nullptr);
    EXPECT_EQ(device.BeginVertexBufferWrite(buffer, 9, 0), nullptr);
    // In 64 bits this sum wraps round to 1, so comparing the plain sum with the size would let the
    // range through.
    EXPECT_EQ(device.BeginVertexBufferWrite(buffer, ~uint64_t(0), 2), nullptr);

    int listed = 0;
    // Counts matches instead of stopping at the first, so a buffer listed twice would fail as
    // well.
    device.ForEachVertexBuffer([&](VertexBuffer* b) { listed += b == buffer; });
    EXPECT_EQ(listed, 1);
    device.DeleteVertexBuffer(buffer);
    listed = 0;
    device.ForEachVertexBuffer([&](VertexBuffer*) { ++listed; });
    EXPECT_EQ(listed, 0);
}

TEST(NullGfxDevice, RenderTargetsAndTheirChanges)
{
    NullGfxDevice device;
    RenderSurfaceHandle backColor = device.GetBackBufferColorSurface();
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), backColor);
    EXPECT_TRUE(backColor->backBuffer);
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 1);

    RenderSurfaceHandle color = device.CreateRenderColorSurface(5, 64, 32, 1, 1, 2, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 64, 32, 1, 2, 1, 0);
    EXPECT_EQ(color->width, 64);
    EXPECT_TRUE(color->colorSurface);
    EXPECT_FALSE(depth->colorSurface);

    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    device.SetRenderTargets(setup);
    device.SetRenderTargets(setup);  // the same set is no change
    EXPECT_EQ(device.GetFrameStats().renderTargetChanges, 1u);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(device.GetActiveRenderDepthSurface(), depth);

    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    // Destroying the surfaces in use puts the back buffer in their place, so the device isn't left
    // with a target that no longer exists.
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), backColor);
    device.DestroyRenderSurface(backColor);  // the front end's: kept
    EXPECT_EQ(device.GetBackBufferColorSurface(), backColor);
}

TEST(NullGfxDevice, KeepsTransformsAndViewState)
{
    NullGfxDevice device;
    Matrix4x4f world, view;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    view.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    device.SetWorldMatrixAndType(world, kOddNegativeScaleTransform);
    device.SetViewMatrix(view);
    // The world matrix applies first and the view's scale then doubles its translation, so (1, 2,
    // 3) becomes (2, 4, 6). In the opposite order the position would stay as it was.
    EXPECT_EQ(device.GetWorldViewMatrix().GetPosition().x, 2.0f);
    EXPECT_EQ(device.GetWorldViewMatrix().GetPosition().z, 6.0f);

    device.SetViewport({1, 2, 30, 40});
    EXPECT_EQ(device.GetViewport(), (RectInt{1, 2, 30, 40}));
    EXPECT_FALSE(device.IsScissorEnabled());
    // Setting a rectangle also switches the scissor on; no separate call enables it.
    device.SetScissorRect({0, 0, 5, 5});
    EXPECT_TRUE(device.IsScissorEnabled());
    device.DisableScissor();
    EXPECT_FALSE(device.IsScissorEnabled());
    EXPECT_TRUE(device.IsValidState());
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(128, 128));
    // One side over the limit is enough to refuse: 128 still passes, but 129 does not, however
    // small the other side is.
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(129, 16));
}
}  // namespace
