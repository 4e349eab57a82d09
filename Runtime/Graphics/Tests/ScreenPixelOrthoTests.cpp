// Drawing in pixels: the half-texel offset, the pixel viewport and the pixel
// projection over a rectangle or the player window.

#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
// The current device while it lives; whether it wants a half-texel offset is
// the test's choice.
class PixelTestDevice : public NullGfxDevice
{
public:
    // The initializer reads the current device before the body replaces it; the destructor then
    // hands that same device back.
    PixelTestDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~PixelTestDevice() override { SetGfxDevice(m_Previous); }
    void SetUsesHalfTexelOffset(bool uses) { m_UsesHalfTexelOffset = uses; }

private:
    // Not owned; it has to outlive this object because the destructor makes it current again.
    GfxDevice* m_Previous;
};

// Just its address is used, as a non-null render texture pointer.
int s_RenderTexture;  // stands for an active render texture

class ScreenPixelOrtho : public ::testing::Test
{
protected:
    ~ScreenPixelOrtho() override
    {
        // Some tests set a 320 x 200 window in the shared registry, so a fixed size is put back
        // for whatever runs next. m_Device is still alive and current here, since members are
        // destroyed after this body.
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 128.0f, 128.0f));
    }

    // Where the device's projection takes a point, in clip space.
    Vector3f Clip(float x, float y)
    {
        // An orthographic projection keeps w at 1, so the result can be compared with -1 and 1
        // without a divide.
        return m_Device.GetProjectionMatrix().MultiplyPoint3(Vector3f(x, y, 0.0f));
    }

    PixelTestDevice m_Device;
};

bool SameRect(const RectInt& a, const RectInt& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST_F(ScreenPixelOrtho, HalfTexelOffsetOnlyWhereTheDeviceWantsIt)
{
    struct Case
    {
        bool uses;
        bool renderTexture;
        Vector2f offset;
    };
    // The x offset is the same for both targets, while the sign of y depends on whether a render
    // texture is active.
    const Case cases[] = {
        {false, false, Vector2f(0.0f, 0.0f)},
        {false, true, Vector2f(0.0f, 0.0f)},
        {true, false, Vector2f(0.5f, -0.5f)},
        {true, true, Vector2f(0.5f, 0.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.uses << c.renderTexture);
        m_Device.SetUsesHalfTexelOffset(c.uses);
        m_Device.SetActiveRenderTexture(c.renderTexture ? &s_RenderTexture : nullptr);
        const Vector2f offset = GetHalfTexelOffset(m_Device);
        // Exact comparison is fine because 0 and 0.5 have exact float forms.
        EXPECT_EQ(offset.x, c.offset.x);
        EXPECT_EQ(offset.y, c.offset.y);
    }
    m_Device.SetActiveRenderTexture(nullptr);
}

TEST_F(ScreenPixelOrtho, PixelProjectionMapsTheRectangleOntoClipSpace)
{
    Matrix4x4f view;
    // A view other than identity lets the checks below tell a view left alone from one that was
    // reset.
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    m_Device.SetViewMatrix(view);
    const Rectf rect(10.0f, 20.0f, 100.0f, 50.0f);

    LoadPixelOrthoMatrix(rect, m_Device, false, false);
    Vector3f corner = Clip(10.0f, 20.0f);
    EXPECT_FLOAT_EQ(corner.x, -1.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f);
    // The far corner is origin plus size: 10 + 100 and 20 + 50.
    corner = Clip(110.0f, 70.0f);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
    EXPECT_FALSE(m_Device.GetViewMatrix().IsIdentity()) << "the view is left unless asked";

    LoadPixelOrthoMatrix(rect, m_Device, true, false);
    EXPECT_TRUE(m_Device.GetViewMatrix().IsIdentity());

    // With the offset the rectangle's corner moves to the pixel centre that
    // the offset names.
    struct Case
    {
        bool renderTexture;
        bool negateY;
        float cornerY;
    };
    // The rectangle starts at y = 20. The back buffer's offset of -0.5 gives 19.5 and negateY
    // turns it into 20.5; a render texture's +0.5 gives the reverse.
    const Case cases[] = {
        {false, false, 19.5f},
        {false, true, 20.5f},
        {true, false, 20.5f},
        {true, true, 19.5f},
    };
    m_Device.SetUsesHalfTexelOffset(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.renderTexture << c.negateY);
        m_Device.SetActiveRenderTexture(c.renderTexture ? &s_RenderTexture : nullptr);
        // Loaded again in each case, after the target is set, because the offset goes into the
        // matrix at load time.
        LoadPixelOrthoMatrix(rect, m_Device, false, c.negateY);
        corner = Clip(10.5f, c.cornerY);
        // Half a pixel is 0.01 in x and 0.02 in y here, so this tolerance still catches a missing
        // or wrongly signed offset.
        EXPECT_NEAR(corner.x, -1.0f, 1e-6f);
        EXPECT_NEAR(corner.y, -1.0f, 1e-6f);
    }
    m_Device.SetActiveRenderTexture(nullptr);
}

TEST_F(ScreenPixelOrtho, ViewportIsRoundedAndFlippedOnlyForAnInvertedBackBuffer)
{
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 320.0f, 200.0f));
    // The edges are rounded, not the size: the right edge 110.6 becomes 111, so the width is 111 -
    // 10 = 101, though 100.2 alone would round to 100. The top edge 70.9 becomes 71, giving height
    // 50.
    const Rectf rect(10.4f, 20.6f, 100.2f, 50.3f);
    SetGLViewport(rect);
    EXPECT_TRUE(SameRect(m_Device.GetViewport(), RectInt{10, 21, 101, 50}));

    m_Device.SetInvertProjectionMatrix(true);
    SetGLViewport(rect);
    // Measured from the other edge of the 200 pixel high window, the lower edge becomes 129.
    EXPECT_TRUE(SameRect(m_Device.GetViewport(), RectInt{10, 200 - 21 - 50, 101, 50}));

    // Inversion is still on, so this shows that an active render texture alone stops the flip.
    m_Device.SetActiveRenderTexture(&s_RenderTexture);
    SetGLViewport(rect);
    EXPECT_TRUE(SameRect(m_Device.GetViewport(), RectInt{10, 21, 101, 50}));
    m_Device.SetActiveRenderTexture(nullptr);
    m_Device.SetInvertProjectionMatrix(false);
}

TEST_F(ScreenPixelOrtho, ScreenPixelOrthoCoversThePlayerWindow)
{
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 320.0f, 200.0f));
    Matrix4x4f view;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    m_Device.SetViewMatrix(view);

    SetupScreenPixelOrtho();
    EXPECT_TRUE(SameRect(m_Device.GetViewport(), RectInt{0, 0, 320, 200}));
    EXPECT_TRUE(m_Device.GetViewMatrix().IsIdentity());
    // The window's far corner landing on (1, 1) shows that the projection spans the same 320 x 200
    // pixels as the viewport.
    const Vector3f corner = Clip(320.0f, 200.0f);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
}
}  // namespace
