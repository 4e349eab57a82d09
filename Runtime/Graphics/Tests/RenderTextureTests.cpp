// Render textures on a recording device: creation against capability rows,
// the setters, the active target and its viewport, contents operations, the
// memory estimate, the stored form and its repairs.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// A device whose size check can be made to refuse every size.
class RenderTargetDevice : public RecordingGfxDevice
{
public:
    bool IsRenderTargetSizeSupported(int width, int height) override
    {
        // With refuseAll set, every size fails. Otherwise the base class decides.
        return !refuseAll && RecordingGfxDevice::IsRenderTargetSizeSupported(width, height);
    }
    void DestroyRenderSurface(RenderSurfaceHandle surface) override
    {
        // Notes the handle before the base class destroys the surface. Tests may compare these
        // handles but must not dereference them.
        destroyed.push_back(surface);
        RecordingGfxDevice::DestroyRenderSurface(surface);
    }
    // Whether the device renders into textures the way it shows the screen.
    void SetOpenGLConventions(bool on) { m_UsesOpenGLConventions = on; }
    void SetRendererCode(int renderer) { m_Renderer = renderer; }
    // Returns 0 until a test assigns targetHeight.
    int GetCurrentTargetHeight() override { return targetHeight; }
    int targetHeight = 0;
    bool refuseAll = false;
    std::vector<RenderSurfaceHandle> destroyed;
};

// Installs its own device and a known set of capabilities for each test, and restores the globals
// afterwards. Textures made through NewTexture are tracked in m_Textures and destroyed in
// TearDown, unless a test passes them to Destroy first.
class RenderTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before ApplyBaseCaps, which starts from m_SavedCaps.
        m_SavedCaps = GetGraphicsCaps();
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        ApplyBaseCaps();
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
    }
    // A device that renders into 2D and cube textures of every format with
    // up to 4 samples.
    void ApplyBaseCaps()
    {
        // Starts again from the saved row, so a capability changed by one table case does not
        // carry over into the next.
        GetGraphicsCaps() = m_SavedCaps;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderToTexture = caps.supportsRenderToCubemap = true;
        caps.maxRenderTargetSize = 1024;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        caps.npotRenderTextureSupport = 2;
        caps.supportsMultisampling = true;
        // With automatic resolving off, a multisampled texture needs a second, single-sample
        // colour surface. The surface counts of 3 in later tests include it.
        caps.supportsMultisampleAutoResolve = false;
        caps.supportsRenderTextureMipmaps = true;
        caps.supportsDepthRenderTextures = true;
        caps.supportsShadowMapRenderTextures = true;
        // While this is off, a depth buffer beside a colour texture is created with texture ID 0.
        // The "sampled depth buffer" case turns it on and expects the secondary ID.
        caps.supportsSampledRenderTextureDepth = false;
        // 1, 2 and 4 samples.
        SetSampleMasks((1u << 1) | (1u << 2) | (1u << 4));
    }
    void TearDown() override
    {
        // Clears the active texture first, because releasing a texture that is still active logs
        // an error.
        m_Device.SetActiveRenderTexture(nullptr);
        for (RenderTexture* texture : m_Textures)
            DestroySingleObject(texture);
        // The device is put back after the textures are destroyed, so their surfaces go through
        // the device that made them.
        SetGfxDevice(m_Previous);
        GetGraphicsCaps() = m_SavedCaps;
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
    }

    // Bit n of the mask stands for n samples, so 1, 2 and 4 samples give 2 + 4 + 16 = 22. The same
    // mask goes to the linear, sRGB and depth tables.
    static void SetSampleMasks(uint32_t mask)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        for (int f = 0; f < kRTFormatCount; ++f)
            caps.renderTextureSampleCounts[f] = caps.renderTextureSampleCountsSRGB[f] = mask;
        for (uint32_t& depth : caps.depthFormatSampleCounts)
            depth = mask;
    }

    // Makes a default object by class ID and sets its size, without creating any surfaces. The
    // tests show the defaults: 2D, one sample, colour format 0, depth format 2, no mipmaps.
    RenderTexture& NewTexture(int width = 256, int height = 256)
    {
        auto* texture = static_cast<RenderTexture*>(CreateObjectFromClassID(
            ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
        m_Textures.push_back(texture);
        texture->SetWidth(width);
        texture->SetHeight(height);
        return *texture;
    }
    void Destroy(RenderTexture& texture)
    {
        // Removed from the list before it is destroyed, or TearDown would destroy it a second
        // time.
        std::erase(m_Textures, &texture);
        DestroySingleObject(&texture);
    }

    // The surface calls of the log, with the texture's IDs written as T and S.
    std::vector<std::string> SurfaceCalls(const RenderTexture& texture) const
    {
        std::vector<std::string> calls;
        for (const EngineString& call : m_Device.GetCalls())
        {
            // rfind with position 0 tests for a prefix, so colour and depth surface creation are
            // kept and other calls are skipped.
            if (call.rfind("CreateRender", 0) != 0)
                continue;
            std::string text(call.c_str());
            // IDs differ from texture to texture, so they are replaced by letters to let the
            // tables hold fixed text. The bracket and comma in the pattern tie the match to a
            // whole first argument: ID 12 does not match "(123,".
            Replace(text, "(" + std::to_string(texture.GetTextureID()) + ",", "(T,");
            Replace(text, "(" + std::to_string(texture.GetSecondaryTextureID()) + ",", "(S,");
            calls.push_back(text);
        }
        return calls;
    }
    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        // Replaces the first match and leaves the text alone when there is none, as for a surface
        // created with ID 0.
        if (size_t at = text.find(from); at != std::string::npos)
            text.replace(at, from.size(), to);
    }

    RenderTargetDevice m_Device;
    GraphicsCaps m_SavedCaps;
    Rectf m_SavedWindow{};
    GfxDevice* m_Previous = nullptr;
    std::vector<RenderTexture*> m_Textures;
};

// Runs Create once per table row on a fresh 256 by 256 texture and checks the result, the
// messages, the size left in the texture and the exact surface calls. A failed creation must not
// leave any surface call behind.
TEST_F(RenderTextureTest, CreateFollowsTheDeviceCapabilities)
{
    struct Case
    {
        const char* name;
        // Runs after the base capabilities are applied and before the log is emptied, so it may
        // change the capabilities, the device or the texture.
        std::function<void(RenderTexture&)> setup;
        const char* error;    // null: none
        const char* warning;  // null: none
        bool created;
        // Create can write a smaller size back. With a maximum of 64, the default 256 is halved to
        // 128 and then 64, and 64 is what the texture reports.
        int width, height;  // stored afterwards
        std::vector<std::string> calls;
    };
    const char* tooLarge = "RenderTexture.Create failed: requested size is too large.";
    const Case cases[] = {
        {"non-power-of-two too large",
         [](RenderTexture& t)
         {
             // 100 is not a power of two, so it is not halved to fit a maximum of 64. Creation
             // fails and the size stays 100 by 100.
             GetGraphicsCaps().maxRenderTargetSize = 64;
             t.SetWidth(100);
             t.SetHeight(100);
         },
         tooLarge,
         nullptr,
         false,
         100,
         100,
         {}},
        {"halved to the maximum",
         [](RenderTexture&) { GetGraphicsCaps().maxRenderTargetSize = 64; },
         nullptr,
         nullptr,
         true,
         64,
         64,
         {"CreateRenderColorSurface(T, 64, 64, 1, 1, 2, 0, 128)",
          "CreateRenderDepthSurface(0, 64, 64, 1, 2, 2, 0)"}},
        {"maximum too small",
         [](RenderTexture&) { GetGraphicsCaps().maxRenderTargetSize = 2; },
         "RenderTexture.Create failed: maxRenderTextureSize is too small",
         nullptr,
         false,
         256,
         256,
         {}},
        {"cube of unequal sides",
         [](RenderTexture& t)
         {
             // A 2D texture may be 256 by 32, but cube faces have to be square, so the height
             // alone makes this fail.
             t.SetDimension(kTexDimCube);
             t.SetHeight(32);
         },
         "RenderTexture.Create failed: cube maps must be power of two and width must match height",
         nullptr,
         false,
         256,
         32,
         {}},
        {"depth cube",
         [](RenderTexture& t)
         {
             t.SetDimension(kTexDimCube);
             t.SetColorFormat(kRTFormatDepth);
         },
         "RenderTexture.Create failed: cubemap not supported.",
         nullptr,
         false,
         256,
         256,
         {}},
        {"depth texture without a depth buffer",
         [](RenderTexture& t)
         {
             // Here the depth surface is the texture: it takes the texture ID, while the colour
             // surface gets 0. Creation replaces the absent depth format with the 16-bit one and
             // warns, hence the format argument 1 in the depth call, where the default texture has
             // 2.
             t.SetColorFormat(kRTFormatDepth);
             t.SetDepthFormat(kDepthBufferNone);
         },
         nullptr,
         "RenderTexture.Create: Depth RenderTexture requested without a depth buffer. Changing "
         "to a 16 bit depth buffer.",
         true,
         256,
         256,
         {"CreateRenderColorSurface(0, 256, 256, 1, 1, 2, 1, 192)",
          "CreateRenderDepthSurface(T, 256, 256, 1, 2, 1, 0)"}},
        {"8 samples where 4 are the most",
         [](RenderTexture& t) { t.SetAntiAliasing(8); },
         nullptr,
         nullptr,
         true,
         256,
         256,
         {"CreateRenderColorSurface(0, 256, 256, 4, 1, 2, 0, 128)",
          "CreateRenderColorSurface(T, 256, 256, 1, 1, 2, 0, 640)",
          "CreateRenderDepthSurface(0, 256, 256, 4, 2, 2, 0)"}},
        {"8 samples on a cube",
         [](RenderTexture& t)
         {
             // The cube drops to one sample instead of failing, so there is one colour surface and
             // no resolve surface. On a 2D texture the same request for 8 samples falls to 4.
             t.SetDimension(kTexDimCube);
             t.SetAntiAliasing(8);
         },
         nullptr,
         nullptr,
         true,
         256,
         256,
         {"CreateRenderColorSurface(T, 256, 256, 1, 1, 4, 0, 128)",
          "CreateRenderDepthSurface(0, 256, 256, 1, 4, 2, 0)"}},
        {"mipmapped non-power-of-two",
         [](RenderTexture& t)
         {
             // Creation succeeds without a message, but the colour call ends in 128, as for a
             // texture without mipmaps.
             t.SetWidth(100);
             t.SetHeight(100);
             t.SetMipMap(true);
         },
         nullptr,
         nullptr,
         true,
         100,
         100,
         {"CreateRenderColorSurface(T, 100, 100, 1, 1, 2, 0, 128)",
          "CreateRenderDepthSurface(0, 100, 100, 1, 2, 2, 0)"}},
        {"mipmapped, sRGB, pooled shadow map",
         [](RenderTexture& t)
         {
             // A shadow map also gives its texture ID to the depth surface. Mipmaps and the pooled
             // depth show up in the last arguments, 194 and 40, where the plain depth texture
             // above has 192 and 0.
             t.SetMipMap(true);
             t.SetColorFormat(kRTFormatShadowMap);
             t.SetPooledDepth(true);
         },
         nullptr,
         nullptr,
         true,
         256,
         256,
         {"CreateRenderColorSurface(0, 256, 256, 1, 1, 2, 3, 194)",
          "CreateRenderDepthSurface(T, 256, 256, 1, 2, 2, 40)"}},
        {"sampled depth buffer",
         [](RenderTexture&) { GetGraphicsCaps().supportsSampledRenderTextureDepth = true; },
         nullptr,
         nullptr,
         true,
         256,
         256,
         {"CreateRenderColorSurface(T, 256, 256, 1, 1, 2, 0, 128)",
          "CreateRenderDepthSurface(S, 256, 256, 1, 2, 2, 0)"}},
        {"no depth buffer",
         [](RenderTexture& t) { t.SetDepthFormat(kDepthBufferNone); },
         nullptr,
         nullptr,
         true,
         256,
         256,
         {"CreateRenderColorSurface(T, 256, 256, 1, 1, 2, 0, 128)",
          "CreateRenderDepthSurface(0, 256, 256, 1, 2, 0, 64)"}},
        {"a device that refuses even 4 x 4",
         [this](RenderTexture& t)
         {
             // The flag lives in the fixture's device, so this lambda captures this. The size goes
             // from 8 to 4, is refused again and creation gives up. Unlike the other failures,
             // this one leaves the reduced 4 by 4 in the texture.
             m_Device.refuseAll = true;
             t.SetWidth(8);
             t.SetHeight(8);
         },
         tooLarge,
         nullptr,
         false,
         4,
         4,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Undoes the capability changes of the previous row before the new texture and its setters
        // can see them.
        ApplyBaseCaps();
        RenderTexture& texture = NewTexture();
        c.setup(texture);
        // Empties the log after setup, so the comparison sees the calls of Create alone.
        m_Device.ClearCalls();
        // Messages have to be announced before Create logs them.
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        if (c.warning != nullptr)
            TestLog::ExpectWarning(c.warning);
        EXPECT_EQ(texture.Create(), c.created);
        EXPECT_EQ(texture.IsCreated(), c.created);
        EXPECT_EQ(texture.GetWidth(), c.width);
        EXPECT_EQ(texture.GetHeight(), c.height);
        EXPECT_EQ(SurfaceCalls(texture), c.calls);
        // ApplyBaseCaps resets the capabilities but not the device, so this flag is cleared by
        // hand.
        m_Device.refuseAll = false;
        Destroy(texture);
    }
}

TEST_F(RenderTextureTest, CreationRegistersItsMemoryAndReleaseReturnsIt)
{
    // A reference into the device's statistics, so the later comparisons see the current total
    // without fetching it again.
    GfxDeviceStats& stats = m_Device.GetFrameStats();
    const int64_t before = stats.renderTextureMemory;
    RenderTexture& texture = NewTexture();
    texture.SetAntiAliasing(4);
    ASSERT_TRUE(texture.Create());
    // 256 * 256 pixels at 4 bytes of colour and 4 of depth are 524288 bytes; times 4 samples that
    // makes 2097152. The resolve surface adds nothing to the figure.
    EXPECT_EQ(texture.GetRegisteredMemory(), 2097152);
    EXPECT_EQ(stats.renderTextureMemory - before, 2097152);
    // Creating again changes nothing.
    EXPECT_TRUE(texture.Create());
    EXPECT_EQ(stats.renderTextureMemory - before, 2097152);
    texture.Release();
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_EQ(stats.renderTextureMemory, before);
    // One multisampled colour surface, one resolve surface and one depth surface.
    EXPECT_EQ(m_Device.GetCalls("DestroyRenderSurface").size(), 3u);
}

// The estimate takes plain numbers and needs no texture or device. Its result has to hold values
// beyond 32 bits.
TEST_F(RenderTextureTest, MemoryEstimateIsSixtyFourBit)
{
    struct Case
    {
        int width, height, depth, format, depthFormat, dimension;
        bool mips;
        int64_t bytes;
    };
    // Colour format 0 and depth format 2 cost 4 bytes a pixel each: 262144 + 262144 = 524288.
    // Mipmaps add a third to the colour part, 87381 bytes, and nothing to the depth. A cube counts
    // six faces. The volume multiplies colour by its 16 slices but counts depth once.
    const Case cases[] = {
        {256, 256, 1, 0, 2, kTexDim2D, false, 524288},
        {256, 256, 1, 0, 2, kTexDim2D, true, 262144 + 87381 + 262144},
        {16, 16, 1, 1, 2, kTexDim2D, false, 1024},  // the depth buffer is the texture
        {64, 64, 1, 11, 0, kTexDimCube, false, 64 * 64 * 16 * 6},
        {16384, 16384, 16, 11, 2, kTexDim3D, false,
         int64_t(16384) * 16384 * 16 * 16 + int64_t(16384) * 16384 * 4},
        // Stored sizes beyond any device saturate.
        {INT32_MAX, INT32_MAX, INT32_MAX, 11, 2, kTexDim3D, true, INT64_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstimateRenderTextureMemorySize(c.width, c.height, c.depth, c.format,
                                                  c.depthFormat, c.dimension, c.mips),
                  c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
}

// Once surfaces exist, a setter that would change the texture logs an error and keeps the old
// value. A value outside the valid range gets its own message, with or without surfaces.
TEST_F(RenderTextureTest, SettersRefuseOnceCreated)
{
    RenderTexture& texture = NewTexture();
    // Checked before the created test.
    TestLog::ExpectError("Invalid antiAliasing value (must be 1, 2, 4 or 8)");
    // Refused although nothing is created yet. The texture keeps 1 sample, which the check near
    // the end confirms.
    texture.SetAntiAliasing(3);
    ASSERT_TRUE(texture.Create());
    TestLog::ExpectError("Invalid antiAliasing value (must be 1, 2, 4 or 8)");
    // The same message as before creation shows that the value is checked first and the created
    // state second.
    texture.SetAntiAliasing(3);
    struct Case
    {
        std::function<void()> set;
        const char* message;
    };
    // The lambdas share the one created texture by reference. Depth format 3 and colour format 22
    // are just out of range, so those rows expect the "Invalid" messages instead of the "already
    // created" ones.
    const Case cases[] = {
        {[&] { texture.SetAntiAliasing(4); },
         "Setting anti-aliasing of already created render texture is not supported!"},
        {[&] { texture.SetWidth(8); }, "Can't resize already created RenderTexture"},
        {[&] { texture.SetHeight(8); }, "Can't resize already created RenderTexture"},
        {[&] { texture.SetDepthFormat(1); },
         "Can't change depth format of already created RenderTexture"},
        {[&] { texture.SetDepthFormat(3); }, "Invalid DepthBufferFormat!"},
        {[&] { texture.SetColorFormat(2); },
         "Can't change color format of already created RenderTexture"},
        {[&] { texture.SetColorFormat(22); }, "Invalid RenderTextureFormat!"},
        {[&] { texture.SetDimension(kTexDimCube); },
         "Setting dimension of already created render texture is not supported!"},
        {[&] { texture.SetMipMap(true); },
         "Setting mipmap mode of already render texture is not supported!"},
        {[&] { texture.SetGenerateMips(false); },
         "Can't change mipmap generation of already created RenderTexture"},
        {[&] { texture.SetSRGBReadWrite(true); },
         "Can't change sRGB mode of already created RenderTexture"},
    };
    for (const Case& c : cases)
    {
        // One message is announced per call, directly before the setter that has to log it.
        TestLog::ExpectError(c.message);
        c.set();
    }
    EXPECT_EQ(texture.GetWidth(), 256);
    EXPECT_EQ(texture.GetAntiAliasing(), 1);
    EXPECT_EQ(texture.GetColorFormat(), 0);
    EXPECT_EQ(texture.GetDimension(), kTexDim2D);
    // Unchanged values are no change.
    texture.SetDimension(kTexDim2D);
    // The texture already has 1 sample, so no message is announced for this call.
    texture.SetAntiAliasing(1);
}

TEST_F(RenderTextureTest, SettersOfAnUncreatedTexture)
{
    RenderTexture& texture = NewTexture();
    // Mipmaps go on first: the refusal that follows concerns a mipmapped texture with a depth
    // buffer, which a new texture has by default.
    texture.SetMipMap(true);
    TestLog::ExpectWarning("Mipmapped RenderTextures with manual mip generation can't have "
                           "depth buffer");
    texture.SetGenerateMips(false);
    // The setter warned and did not take the value, so mip generation stays automatic.
    EXPECT_TRUE(texture.GetGenerateMips());

    texture.SetColorFormat(kRTFormatDefault);
    // The default format is a placeholder that is resolved when it is set. The texture stores the
    // device's real format and never the placeholder.
    EXPECT_EQ(texture.GetColorFormat(), m_Device.GetDefaultRTFormat());
    EXPECT_NE(texture.GetColorFormat(), int(kRTFormatDefault));

    texture.SetColorFormat(kRTFormatDepth);
    // Choosing the depth format also switches anisotropic filtering off.
    EXPECT_EQ(texture.GetAnisoLevel(), 0);

    // Without the capability, SetMipMap(true) leaves mipmaps off. No message is expected.
    GetGraphicsCaps().supportsRenderTextureMipmaps = false;
    RenderTexture& plain = NewTexture();
    plain.SetMipMap(true);
    EXPECT_FALSE(plain.GetMipMap());

    texture.SetWidth(64);
    texture.SetHeight(32);
    // The texel size follows the setters at once, before creation: 1/64 across and 1/32 down.
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 1.0f / 64);
    EXPECT_FLOAT_EQ(texture.GetTexelSizeY(), 1.0f / 32);
}

TEST_F(RenderTextureTest, SRGBOnlyInLinearSpaceAndNotForTheHDRFormat)
{
    RenderTexture& texture = NewTexture();
    // Replaces the colour space query with a fixed answer. The table is global, so the entry is
    // set back to null at the end of the test.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return int32_t(kGammaColorSpace); };
    texture.SetSRGBReadWrite(true);
    // In gamma space the request is dropped without an error.
    EXPECT_FALSE(texture.GetSRGBReadWrite());
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = []
    { return int32_t(kLinearColorSpace); };
    texture.SetSRGBReadWrite(true);
    EXPECT_TRUE(texture.GetSRGBReadWrite());
    // The colour space is still linear here, so the refusal that follows comes from the HDR format
    // alone.
    texture.SetColorFormat(m_Device.GetDefaultHDRRTFormat());
    texture.SetSRGBReadWrite(true);
    EXPECT_FALSE(texture.GetSRGBReadWrite());
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
}

TEST_F(RenderTextureTest, SetActiveMakesTheTargetCurrent)
{
    // The fractions test the rounding: x 0.5 goes up to 1, y 0.49 goes down to 0, and the width
    // 10.2 becomes 10.
    GetRenderRegistry().SetWindowRect(Rectf(0.5f, 0.49f, 10.2f, 10.0f));
    RenderTexture& texture = NewTexture(64, 32);
    texture.SetMipMap(true);
    // Without OpenGL conventions, rendering into a texture inverts the projection. With them it
    // does not, and the back buffer is not inverted in this test either.
    m_Device.SetOpenGLConventions(false);
    m_Device.ClearCalls();
    // The texture has no surfaces yet; making it active creates them. Mip level 1 of 64 by 32
    // gives the viewport 32 by 16.
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 1, -1, 0));
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), &texture);
    EXPECT_EQ(m_Device.GetViewport(), (RectInt{0, 0, 32, 16}));
    EXPECT_TRUE(m_Device.GetInvertProjectionMatrix());
    EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), texture.GetColorSurfaceHandle());

    // A mip level beyond the chain is the last level.
    m_Device.SetOpenGLConventions(true);
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 40, -1, 0));
    // The width halves from 64 to 1 in six steps, so the last level is 6. Level 40 is clamped to
    // it, and the height stops at 1 too.
    EXPECT_EQ(m_Device.GetViewport(), (RectInt{0, 0, 1, 1}));
    EXPECT_FALSE(m_Device.GetInvertProjectionMatrix());

    // The back buffer: the window rounded to whole pixels.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(m_Device.GetViewport(), (RectInt{1, 0, 10, 10}));
    EXPECT_FALSE(m_Device.GetInvertProjectionMatrix());
    EXPECT_EQ(m_Device.GetActiveRenderColorSurface(0), m_Device.GetBackBufferColorSurface());

    // Keeping the viewport.
    m_Device.SetViewport({5, 6, 7, 8});
    // With this flag the viewport set above survives the switch, where the earlier calls set it to
    // the size of the level.
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, RenderTexture::kFlagNoViewport));
    EXPECT_EQ(m_Device.GetViewport(), (RectInt{5, 6, 7, 8}));
}

// Load and store actions wait on the surfaces until the next SetActive, which uses them up. The
// second half builds a setup directly from explicit actions.
TEST_F(RenderTextureTest, SetActiveTakesThePendingActions)
{
    RenderTexture& texture = NewTexture(16, 16);
    ASSERT_TRUE(texture.Create());
    // Written straight to the surface, standing for a request made before the target is bound.
    texture.GetColorSurfaceHandle()->loadAction = 1;
    texture.GetColorSurfaceHandle()->storeAction = 1;
    texture.GetDepthSurfaceHandle()->storeAction = 1;
    m_Device.ClearCalls();
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, 3, RenderTexture::kFlagDontLoadDepth));
    // All the pending actions are back to 0, so they cannot affect a later bind.
    EXPECT_EQ(texture.GetColorSurfaceHandle()->loadAction, 0);
    EXPECT_EQ(texture.GetColorSurfaceHandle()->storeAction, 0);
    EXPECT_EQ(texture.GetDepthSurfaceHandle()->storeAction, 0);
    const auto calls = m_Device.GetCalls("SetRenderTargets");
    ASSERT_EQ(calls.size(), 1u);
    // The face is looked for in the logged text, since the recording device keeps calls as
    // strings.
    EXPECT_NE(std::string(calls[0].c_str()).find("face 3"), std::string::npos) << calls[0].c_str();

    // Load and store get different values, so swapped arrays would show up in the checks below.
    const uint8_t load[1] = {2}, store[1] = {1};
    RenderSurfaceHandle colors[1] = {texture.GetColorSurfaceHandle()};
    const RenderTargetSetup setup =
        BuildRenderTargetSetup(1, colors, texture.GetDepthSurfaceHandle(), 2, 4, load, store, 0, 1);
    EXPECT_EQ(setup.colorCount, 1);
    EXPECT_EQ(setup.color[0], colors[0]);
    // One colour was passed, so the second slot has to be null.
    EXPECT_EQ(setup.color[1], nullptr);
    EXPECT_EQ(setup.colorLoadAction[0], 2);
    EXPECT_EQ(setup.colorStoreAction[0], 1);
    EXPECT_EQ(setup.depthStoreAction, 1);
    EXPECT_EQ(setup.mipLevel, 2);
    EXPECT_EQ(setup.cubemapFace, 4);
}

// A resolve is triggered by switching away from the multisampled texture, not by drawing into it.
TEST_F(RenderTextureTest, LeavingAMultisampledTargetResolvesIt)
{
    RenderTexture& texture = NewTexture(32, 32);
    texture.SetAntiAliasing(4);
    ASSERT_TRUE(RenderTexture::SetActive(&texture));
    // Drops the calls made while creating and binding, so the count covers the switch alone.
    m_Device.ClearCalls();
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(m_Device.GetCalls("ResolveColorSurface").size(), 1u);
    // The back buffer again: nothing to resolve.
    m_Device.ClearCalls();
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    // No texture was active before this second switch, so it resolves nothing.
    EXPECT_TRUE(m_Device.GetCalls("ResolveColorSurface").empty());
}

// Release reports the mistake but still goes through: the surfaces are gone and the active texture
// becomes null, so no pointer to a released target remains.
TEST_F(RenderTextureTest, ReleasingTheActiveTextureClearsIt)
{
    RenderTexture& texture = NewTexture(16, 16);
    ASSERT_TRUE(RenderTexture::SetActive(&texture));
    TestLog::ExpectError("Releasing render texture that is set to be RenderTexture.active!");
    texture.Release();
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_FALSE(texture.IsCreated());
}

TEST_F(RenderTextureTest, AVolumeTextureCannotBeMadeActive)
{
    // Both capabilities are switched on, so the refusal comes from the volume dimension and not
    // from a missing feature.
    GetGraphicsCaps().supports3DTextures = GetGraphicsCaps().supportsRenderTo3DTexture = true;
    RenderTexture& texture = NewTexture(16, 16);
    texture.SetDimension(kTexDim3D);
    texture.SetVolumeDepth(4);
    // Makes the back buffer the known starting point. The refused call has to leave it active and
    // must not reach the device.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    m_Device.ClearCalls();
    EXPECT_FALSE(RenderTexture::SetActive(&texture));
    EXPECT_TRUE(m_Device.GetCalls("SetRenderTargets").empty());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureTest, ReleaseAllGoesOldestFirst)
{
    RenderTexture& first = NewTexture(8, 8);
    RenderTexture& second = NewTexture(16, 16);
    // The order of these two calls sets the release order.
    first.OnAfterLoad(kDefaultAwakeFromLoad);
    second.OnAfterLoad(kDefaultAwakeFromLoad);
    // Created in the opposite order to loading, so a release in creation order would fail the
    // checks.
    ASSERT_TRUE(second.Create());
    ASSERT_TRUE(first.Create());
    ASSERT_TRUE(RenderTexture::SetActive(&second));
    // The handles are read while the surfaces exist, because the textures are no longer created
    // after ReleaseAll.
    const RenderSurfaceHandle firstColor = first.GetColorSurfaceHandle();
    const RenderSurfaceHandle secondColor = second.GetColorSurfaceHandle();
    m_Device.destroyed.clear();
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(first.IsCreated());
    EXPECT_FALSE(second.IsCreated());
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    // The texture loaded first goes first.
    ASSERT_EQ(m_Device.destroyed.size(), 4u);
    // Each texture gives up two surfaces, colour and then depth. Indexes 0 and 1 belong to the
    // first texture, 2 and 3 to the second.
    EXPECT_EQ(m_Device.destroyed[0], firstColor);
    EXPECT_EQ(m_Device.destroyed[2], secondColor);
}

TEST_F(RenderTextureTest, ContentsOperationsReachTheSurfaces)
{
    RenderTexture& texture = NewTexture(16, 16);
    texture.DiscardContents();  // not created: nothing
    EXPECT_TRUE(m_Device.GetCalls("DiscardContents").empty());
    // Possible here because the discard above did not create the texture.
    texture.SetAntiAliasing(2);
    ASSERT_TRUE(texture.Create());
    texture.DiscardContents();
    // Two samples give three surfaces: colour, resolve and depth.
    EXPECT_EQ(m_Device.GetCalls("DiscardContents").size(), 3u);
    m_Device.ClearCalls();
    texture.DiscardContentsParts(false, true);
    // False for colour and true for depth, so one surface is left.
    EXPECT_EQ(m_Device.GetCalls("DiscardContents").size(), 1u);
    m_Device.ClearCalls();
    // A null texture is accepted and still discards two surfaces, one for colour and one for
    // depth.
    RenderTexture::DiscardSurfaces(nullptr, true, true);
    EXPECT_EQ(m_Device.GetCalls("DiscardContents").size(), 2u);
    m_Device.ClearCalls();
    texture.MarkRestoreExpected();
    EXPECT_EQ(m_Device.GetCalls("MarkSurfaceRestoreExpected").size(), 3u);

    m_Device.ClearCalls();
    const uint32_t grabs = m_Device.GetGrabCount();
    // The rectangle is clipped to the 16 by 16 texture. Across, -4 to 36 becomes 0 to 16; down, -2
    // to 8 becomes 0 to 8. That gives the ", 0, 0, 16, 8)" searched for below.
    texture.GrabPixels(-4, -2, 40, 10);
    const auto grabbed = m_Device.GetCalls("GrabIntoRenderTexture");
    ASSERT_EQ(grabbed.size(), 1u);
    EXPECT_NE(std::string(grabbed[0].c_str()).find(", 0, 0, 16, 8)"), std::string::npos)
        << grabbed[0].c_str();
    EXPECT_EQ(m_Device.GetGrabCount(), grabs + 1);
}

TEST_F(RenderTextureTest, GrabUsesTheColorSurfaceWhenSamplesWereReduced)
{
    // Leaves one sample as the sole choice. The request for 4 then ends at 1 and no resolve
    // surface is made, so the grab has to use the colour surface.
    SetSampleMasks(1u << 1);
    RenderTexture& texture = NewTexture(16, 16);
    texture.SetAntiAliasing(4);
    ASSERT_TRUE(texture.Create());
    EXPECT_EQ(texture.GetResolveSurfaceHandle(), nullptr);
    m_Device.ClearCalls();
    texture.GrabPixels(0, 0, 16, 16);
    EXPECT_EQ(m_Device.GetCalls("GrabIntoRenderTexture").size(), 1u);
}

TEST_F(RenderTextureTest, RenderTargetSimpleFallsBackToTheBackBuffer)
{
    RenderTexture& texture = NewTexture(16, 16);
    ASSERT_TRUE(texture.Create());
    texture.GetColorSurfaceHandle()->storeAction = 1;
    // Each buffer is an instance ID paired with a surface. With the texture's ID, the call makes
    // it active and uses up the pending store action.
    Graphics::SetRenderTargetSimple({texture.GetInstanceID(), texture.GetColorSurfaceHandle()},
                                    {texture.GetInstanceID(), texture.GetDepthSurfaceHandle()}, 0,
                                    -1);
    EXPECT_EQ(RenderTexture::GetActive(), &texture);
    EXPECT_EQ(texture.GetColorSurfaceHandle()->storeAction, 0);
    // An instance ID of 0 decides the outcome: the back buffer becomes active although the surface
    // handles still belong to the texture.
    Graphics::SetRenderTargetSimple({0, texture.GetColorSurfaceHandle()},
                                    {0, texture.GetDepthSurfaceHandle()}, 0, -1);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureTest, FlipScreenRectOnlyForAnInvertedBackBuffer)
{
    GetRenderRegistry().SetWindowRect(Rectf(0, 0, 100, 50));
    const RectInt rect{10, 5, 20, 10};
    EXPECT_EQ(FlipScreenRectIfNeeded(m_Device, rect), rect);
    m_Device.SetInvertProjectionMatrix(true);
    // The flip measures from the other edge of the window: 50 - 5 - 10 = 35. x and the size do not
    // change.
    EXPECT_EQ(FlipScreenRectIfNeeded(m_Device, rect), (RectInt{10, 35, 20, 10}));
    // 50 - 45 - 20 is -15, below the edge. The result is clipped to y 0, and the height shrinks
    // from 20 to 5.
    EXPECT_EQ(FlipScreenRectIfNeeded(m_Device, RectInt{0, 45, 10, 20}), (RectInt{0, 0, 10, 5}));
    m_Device.SetInvertProjectionMatrix(false);
}

TEST_F(RenderTextureTest, FlipScreenRectFlipsWithinTheScreenOrTheMetalTarget)
{
    // The window, the screen and the Metal device's target differ in height.
    GetRenderRegistry().SetWindowRect(Rectf(0, 0, 100, 50));
    // With a screen manager present, the screen height is used instead of the window height.
    CreateScreenManager();
    GetScreenManager().SetScreenSize(100.0f, 60.0f);
    // Three different heights, 50, 60 and 80, let the result show which one was used.
    m_Device.targetHeight = 80;
    const int renderer = m_Device.GetRenderer();
    struct Case
    {
        int renderer;
        bool inverted;
        RectInt expected;
    };
    // The inverted row gives 60 - 5 - 10 = 45, from the screen. Metal flips even without inversion
    // and uses the target height: 80 - 5 - 10 = 65.
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, false, {10, 5, 20, 10}},
        {kGfxRendererOpenGLES3x, true, {10, 45, 20, 10}},
        {kGfxRendererMetal, false, {10, 65, 20, 10}},
    };
    for (const Case& c : cases)
    {
        m_Device.SetRendererCode(c.renderer);
        m_Device.SetInvertProjectionMatrix(c.inverted);
        EXPECT_EQ(FlipScreenRectIfNeeded(m_Device, RectInt{10, 5, 20, 10}), c.expected)
            << "renderer " << c.renderer << (c.inverted ? " inverted" : "");
    }
    m_Device.SetInvertProjectionMatrix(false);
    m_Device.SetRendererCode(renderer);
    // The screen manager is global, so it is released here; left in place, it could supply the
    // height in other tests.
    ReleaseScreenManager();
}

TEST_F(RenderTextureTest, GlobalShaderPropertyShowsTheTexture)
{
    RenderTexture& texture = NewTexture(16, 16);
    const int name = FastPropertyName::NameToIndex("_GrabTexture");
    // The returned slot is a reference to the property's entry, already pointing at the texture.
    Shadron::TexEnv& slot = texture.SetGlobalShaderProperty(name);
    EXPECT_EQ(slot.texture, &texture);
}
TEST_F(RenderTextureTest, StoredFormRoundTripsInEveryBackend)
{
    RenderTexture& texture = NewTexture(64, 32);
    texture.SetName("rt");
    texture.SetAntiAliasing(2);
    texture.SetDepthFormat(kDepthBuffer16);
    texture.SetColorFormat(2);
    texture.SetMipMap(true);
    texture.GetSettings() = {2, 3, 0.5f, 1};
    // The lambda writes the expected stream in storage order: name, width, height, samples, depth
    // format, colour format, three one-byte flags, padding, then the four sampler settings. The
    // flags are mipmaps, automatic generation and sRGB.
    CheckObjectStoredForm(texture,
                          [](ByteBuilder& b)
                          {
                              b.String("rt").I32(64).I32(32).I32(2).I32(1).I32(2);
                              b.U8(1).U8(1).U8(0).Align();
                              b.I32(2).I32(3).F32(0.5f).I32(1);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(texture, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_SRGB", &flags), "bool");
    // sRGB is the last of the three one-byte flags, so it carries the alignment that Align()
    // writes in the stream above.
    EXPECT_EQ(flags, kFieldAlignAfter);
    EXPECT_EQ(NodeAt(tree, "m_TextureSettings", &flags), "GLTextureSettings");
}

// Reading takes the values as stored, and OnAfterLoad repairs them. The rows write bad streams by
// hand, because the setters would refuse such values.
TEST_F(RenderTextureTest, LoadingRepairsStoredValues)
{
    struct Case
    {
        const char* name;
        int width, height, samples, depthFormat, colorFormat, wrap;
        const char* error;
        int expectWidth, expectHeight, expectSamples, expectDepth, expectColor, expectWrap;
    };
    // Formats outside the range fall back with an error: colour to 0, depth to 2. Other repairs
    // are silent: sizes 0 and -3 become 1, 99 samples become 8 and 0 become 1. Wrap mode 0 turns
    // into 1 for a 100 by 16 texture and for the depth format, whatever its size.
    const Case cases[] = {
        {"colour format out of range", 16, 16, 1, 2, 22, 0,
         "RenderTexture 'rt' has an invalid color format 22; it uses format 0", 16, 16, 1, 2, 0, 0},
        {"negative colour format", 16, 16, 1, 2, -5, 0,
         "RenderTexture 'rt' has an invalid color format -5; it uses format 0", 16, 16, 1, 2, 0, 0},
        {"depth format out of range", 16, 16, 1, 7, 0, 0,
         "RenderTexture 'rt' has an invalid depth format 7; it uses a 24-bit depth buffer", 16, 16,
         1, 2, 0, 0},
        {"sizes and samples", 0, -3, 99, 0, 0, 0, nullptr, 1, 1, 8, 0, 0, 0},
        {"repeating non-power-of-two", 100, 16, 0, 1, 0, 0, nullptr, 100, 16, 1, 1, 0, 1},
        {"depth texture", 16, 16, 1, 1, 1, 0, nullptr, 16, 16, 1, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteBuilder b;
        // The fields have to follow the order of the stored form checked in the round trip test,
        // or the values land in the wrong members.
        b.String("rt").I32(c.width).I32(c.height).I32(c.samples).I32(c.depthFormat);
        b.I32(c.colorFormat).U8(1).U8(1).U8(0).Align();
        b.I32(1).I32(1).F32(0.0f).I32(c.wrap);
        RenderTexture& texture = NewTexture();
        // Happens before the error is announced: the message belongs to OnAfterLoad, not to
        // reading.
        ReadObjectStream(b.Get(), texture);
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        texture.OnAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(texture.GetWidth(), c.expectWidth);
        EXPECT_EQ(texture.GetHeight(), c.expectHeight);
        EXPECT_EQ(texture.GetAntiAliasing(), c.expectSamples);
        EXPECT_EQ(texture.GetDepthFormat(), c.expectDepth);
        EXPECT_EQ(texture.GetColorFormat(), c.expectColor);
        EXPECT_EQ(texture.GetWrapMode(), c.expectWrap);
        // Every row stores mipmaps as on. Colour format 1, the depth format, is the one that loses
        // them.
        EXPECT_EQ(texture.GetMipMap(), c.colorFormat == 1 ? false : true);
        // The repaired texture is safe to estimate and create.
        EXPECT_GT(texture.GetRuntimeMemorySize64(), 0);
        EXPECT_TRUE(texture.Create());
        Destroy(texture);
    }
}
}  // namespace
