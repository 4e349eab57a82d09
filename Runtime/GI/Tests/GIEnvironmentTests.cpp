// The ambient environment captured for the GI kit in flat and gradient mode,
// the faces written from byte and float images in either colour space, and
// the GI textures with the kit's cube maps.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GI/Enlighten/TavixGPUTexture.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// The colour-space callback set by the fixture captures nothing and reads this static, so a test
// switches spaces by assigning to it.
int32_t s_ColorSpace = kGammaColorSpace;
// A face has 4 × 4 = 16 texels of four floats, so the six faces take 384 floats.
const int kResolution = 4;

// The scene's render settings in their manager slot for the test's life.
class GIEnvironmentCapture : public ::testing::Test
{
protected:
    GIEnvironmentCapture()
    {
        // The static outlives each test, so a space left by an earlier one is reset here.
        s_ColorSpace = kGammaColorSpace;
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return s_ColorSpace; };
        m_Settings = NewObjectOfClass<RenderSettings>();
        m_Settings->Reset();
        SetManagerInContext(kRenderSettingsSlot, m_Settings);
    }
    ~GIEnvironmentCapture() override
    {
        // The slot is emptied before the object is destroyed, so the context never points at dead
        // settings.
        SetManagerInContext(kRenderSettingsSlot, nullptr);
        DestroySingleObject(m_Settings);
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    }
    std::vector<float> Capture()
    {
        // Filled with -1, which none of the expected colours contain, so a texel the capture skips
        // fails the checks.
        std::vector<float> buffer(6 * kResolution * kResolution * 4, -1.0f);
        EXPECT_TRUE(CaptureGIEnvironment(kResolution, buffer.data()));
        return buffer;
    }
    // Texel 5 of the face.
    static const float* Texel(const std::vector<float>& buffer, int face)
    {
        // Texel 5 is column 1 of row 1, away from the face's border. For face 2 the offset is (32
        // + 5) × 4 = 148 floats. The pointer is valid only as long as the buffer.
        return buffer.data() + (face * kResolution * kResolution + 5) * 4;
    }

    RenderSettings* m_Settings = nullptr;
};

TEST_F(GIEnvironmentCapture, FlatModeGivesTheLinearScaledSkyColour)
{
    m_Settings->m_AmbientMode = RenderSettings::kAmbientFlat;
    m_Settings->m_AmbientSkyColor = ColorRGBA(1, 1, 1, 1);
    m_Settings->m_AmbientIntensity = 0.5f;
    const std::vector<float> buffer = Capture();
    for (size_t i = 0; i < buffer.size(); i += 4)
    {
        // White at intensity 0.5 is 0.5, which made linear is 0.214041. The tolerance also shows
        // that flat mode does not round to bytes: 128 / 255 would give about 0.2159. Alpha is
        // scaled but not made linear, hence the exact 0.5 below.
        ASSERT_NEAR(buffer[i], 0.214041f, 1e-5f) << i;
        ASSERT_NEAR(buffer[i + 2], 0.214041f, 1e-5f) << i;
        ASSERT_EQ(buffer[i + 3], 0.5f) << i;  // the sky's scaled alpha
    }
}

TEST_F(GIEnvironmentCapture, GradientModePutsSkyUpAndGroundDown)
{
    m_Settings->m_AmbientMode = RenderSettings::kAmbientTrilight;
    m_Settings->m_AmbientIntensity = 1.0f;
    // Channels of 0 and 1 pass unchanged through byte rounding and the gamma curve, so the results
    // can be compared exactly.
    m_Settings->m_AmbientSkyColor = ColorRGBA(0, 0, 1, 1);
    m_Settings->m_AmbientEquatorColor = ColorRGBA(0, 1, 0, 1);
    m_Settings->m_AmbientGroundColor = ColorRGBA(1, 0, 0, 1);
    const std::vector<float> buffer = Capture();
    struct Case
    {
        int face;
        float r, g, b;
    };
    // Face 2 looks up and takes the sky's blue, face 3 looks down and takes the ground's red, and
    // the four sides take the equator's green.
    const Case cases[] = {{0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 0, 1},
                          {3, 1, 0, 0}, {4, 0, 1, 0}, {5, 0, 1, 0}};
    for (const Case& c : cases)
    {
        const float* t = Texel(buffer, c.face);
        EXPECT_EQ(t[0], c.r) << c.face;
        EXPECT_EQ(t[1], c.g) << c.face;
        EXPECT_EQ(t[2], c.b) << c.face;
        EXPECT_EQ(t[3], 1.0f) << c.face;
    }
    // Colours are bytes on the way: 0.5 × intensity 1 is 128 / 255, made linear.
    m_Settings->m_AmbientSkyColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1);
    // The temporary buffer lives to the end of the full expression, so the value is read before
    // the memory goes.
    EXPECT_NEAR(Texel(Capture(), 2)[0], GammaToLinearSpace(128.0f / 255.0f), 1e-6f);
}

TEST_F(GIEnvironmentCapture, FacesFromBytesAndFloats)
{
    std::vector<float> buffer(6 * 2 * 2 * 4, 0.0f);
    // Bytes A, R, G, B: 255 at intensity 1 is 1, in either colour space.
    std::vector<uint8_t> bytes(2 * 2 * 4, 255);
    // Byte 1 is the first texel's red, the only channel that differs; a wrong channel order would
    // put the 0 elsewhere.
    bytes[1] = 0;
    // The third argument is the row size in bytes: 2 texels of 4 bytes are 8. The float image
    // below needs 2 × 16 = 32.
    const ImageReference byteImage(2, 2, 8, kTexFormatARGB32, bytes.data());
    for (int32_t space : {kGammaColorSpace, kLinearColorSpace})
    {
        s_ColorSpace = space;
        WriteEnvironmentFace(buffer.data(), 1.0f, byteImage, 1);
        // Face 1 starts after the 4 texels of face 0, at float 16.
        const float* t = buffer.data() + 4 * 4;
        EXPECT_EQ(t[0], 0.0f);
        EXPECT_EQ(t[1], 1.0f);
        EXPECT_EQ(t[2], 1.0f);
        EXPECT_EQ(t[3], 1.0f);
        // The second texel's red is still 255, so the 0 must not spread past its own texel.
        EXPECT_EQ(t[4 + 0], 1.0f);
    }

    // Floats are made linear only in gamma space; the intensity always is.
    std::vector<float> floats(2 * 2 * 4, 0.5f);
    const ImageReference floatImage(2, 2, 32, kTexFormatARGBFloat, floats.data());
    s_ColorSpace = kGammaColorSpace;
    WriteEnvironmentFace(buffer.data(), 0.5f, floatImage, 5);
    // k is about 0.214. In gamma space both the colour and the intensity are made linear, giving k
    // × k, about 0.0458; in linear space only the intensity is, giving 0.5 × k, about 0.107.
    const float k = GammaToLinearSpace(0.5f);
    EXPECT_NEAR(buffer[5 * 16], k * k, 1e-7f);
    s_ColorSpace = kLinearColorSpace;
    WriteEnvironmentFace(buffer.data(), 0.5f, floatImage, 5);
    EXPECT_NEAR(buffer[5 * 16], 0.5f * k, 1e-7f);

    // Other formats write nothing.
    const ImageReference rgba(2, 2, 8, kTexFormatRGBA32, bytes.data());
    // The earlier writes left values behind, so the buffer is refilled; a -1 that survives shows
    // that the face was not touched.
    buffer.assign(buffer.size(), -1.0f);
    WriteEnvironmentFace(buffer.data(), 1.0f, rgba, 0);
    EXPECT_EQ(buffer[0], -1.0f);
}

TEST(GITextures, HiddenZeroedTexturesAndTheKitsCubeMaps)
{
    Texture2D* texture = CreateGITexture2D(8, 4, kTexFormatRGBA32, 2, "GI output");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetHideFlags(), 61);
    EXPECT_STREQ(texture->GetName(), "GI output");
    EXPECT_EQ(texture->GetUsageMode(), 2);
    EXPECT_EQ(texture->CountDataMipmaps(), 1);
    const SharedTextureData* pixels = texture->GetPixelData();
    ASSERT_NE(pixels, nullptr);
    // Every byte is checked, because a new texture's pixels must not show leftover memory.
    for (uint32_t i = 0; i < pixels->GetDataSize(); ++i)
        ASSERT_EQ(pixels->GetData()[i], 0) << i;
    DestroySingleObject(texture);

    TavixGPUTextureAllocator allocator;
    EXPECT_EQ(allocator.AllocateTextureA(), nullptr);
    TavixGPUTexture* gpu = allocator.AllocateCubeMap(16, 77);
    ASSERT_NE(gpu, nullptr);
    TavixGPUCubeMapTextureUpdater* updater = gpu->GetUpdater();
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->HasIdentifier(77));
    EXPECT_FALSE(updater->HasIdentifier(78));
    EXPECT_EQ(updater->QueryReservedValue(), -1);
    EXPECT_EQ(updater->GetRowPitch(), 16 * 4);
    // The sizes 16, 8, 4, 2 and 1 make five levels.
    EXPECT_EQ(updater->GetMipCount(), 5);
    // The cube map is looked up by its ID, the same way its destruction is checked further down.
    Cubemap* cubemap = PPtr<Cubemap>(updater->GetCubemapID()).Deref();
    ASSERT_NE(cubemap, nullptr);
    EXPECT_STREQ(cubemap->GetName(), "Tavix GI cubemap");
    EXPECT_EQ(cubemap->GetHideFlags(), 61);
    EXPECT_EQ(cubemap->GetUsageMode(), 2);
    EXPECT_EQ(cubemap->GetFilterMode(), 2);
    // Faces lie one image apart in the cube map's own pixels.
    const SharedTextureData* faces = cubemap->GetPixelData();
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(updater->GetFaceData(face), faces->GetImageData(face)) << face;
    // Six is one past the last face and must give null, not a pointer beyond the pixels.
    EXPECT_EQ(updater->GetFaceData(6), nullptr);
    // The byte goes straight into the cube map's own pixels. They are fetched again after Commit,
    // which must have kept it.
    updater->GetFaceData(3)[0] = 200;
    updater->Commit();
    EXPECT_EQ(cubemap->GetPixelData()->GetImageData(3)[0], 200);

    // Releasing the texture destroys the cube map.
    const int32_t id = updater->GetCubemapID();
    gpu->Release();
    EXPECT_EQ(PPtr<Cubemap>(id).Deref(), nullptr);

    // Both messages are announced before the call that logs them. A size of 3 is no power of two,
    // so the allocation must answer null.
    TestLog::ExpectError("Texture has non-power of two size");
    TestLog::ExpectError("Error allocating texture for dynamic cubemap.");
    EXPECT_EQ(allocator.AllocateCubeMap(3, 1), nullptr);
}
}  // namespace

namespace
{
// Each face's read-back is one colour (bytes A, R, G, B) per draw seen since
// the last clear; the first vertex of each sky draw is kept per face.
class SkyCaptureDevice : public PassTestDevice
{
public:
    void Clear(uint32_t flags, const ColorRGBA& color, float depth, int stencil) override
    {
        PassTestDevice::Clear(flags, color, depth, stencil);
        // Each clear opens a new list, so faceDraws gets one entry per face as long as the capture
        // clears once for each.
        faceDraws.emplace_back();
    }
    void DrawBuffers(IndexBuffer*, const VertexStreamSource*, int, const DrawBuffersRange* ranges,
                     int, VertexDeclaration*, const ChannelAssigns*) override
    {
        // A draw before the first clear has no list to go to, and back() on an empty vector is
        // undefined.
        if (!faceDraws.empty())
            faceDraws.back().push_back(ranges[0].firstVertex);
    }
    bool ReadbackImage(ImageReference& image, int, int, int width, int height, int destX,
                       int destY) override
    {
        // Only the requested rectangle is filled, with four bytes per pixel, which fits the byte
        // target the test below forces.
        for (int y = destY; y < destY + height; ++y)
            for (int x = destX; x < destX + width; ++x)
                std::memcpy(image.GetRowPtr(y) + x * 4, readback, 4);
        return true;
    }

    uint8_t readback[4] = {255, 255, 128, 0};
    std::vector<std::vector<uint32_t>> faceDraws;
};
}  // namespace

TEST_F(GIEnvironmentCapture, ASkyboxIsDrawnFaceByFaceIntoAnEightBitTarget)
{
    SkyCaptureDevice device;
    // Byte targets only, for this test.
    struct ScopedTargetCaps
    {
        bool* bytes = &GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32];
        bool* halves = &GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf];
        // Members are initialised in declaration order, so the old values are read through the two
        // pointers before the constructor body changes them.
        bool saved[2] = {*bytes, *halves};
        ScopedTargetCaps()
        {
            *bytes = true;
            *halves = false;
        }
        // Being a destructor, this also restores the caps when an ASSERT leaves the test early, so
        // later tests see the real ones.
        ~ScopedTargetCaps()
        {
            *bytes = saved[0];
            *halves = saved[1];
        }
    } caps;
    ShaderAssetScope scope;
    // One pass for each side of the sky cube, so a draw can be told by its side.
    Material* sky = Material::CreateMaterial(
        scope.Add("Shader \"Sky/Six\" { SubShader { Pass { } Pass { } Pass { } Pass { } Pass { } "
                  "Pass { } } }"),
        0);
    m_Settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    m_Settings->m_AmbientIntensity = 1.0f;
    m_Settings->m_SkyboxMaterial = PPtr<Material>(sky);

    const std::vector<float> buffer = Capture();
    // The cube's faces run +Z -Z +X -X +Y -Y, six vertices each: +X is pass 2.
    ASSERT_EQ(device.faceDraws.size(), 6u);
    // Capture face 0 is +X, the mesh's third side, so it starts at vertex 2 × 6 = 12. +Z comes
    // first in the mesh but is capture face 4, hence the 0 there.
    const uint32_t firstVertices[6] = {12, 18, 24, 30, 0, 6};
    for (int face = 0; face < 6; ++face)
    {
        // Comparing whole lists also demands exactly one draw per face; drawing another side as
        // well would fail.
        EXPECT_EQ(device.faceDraws[size_t(face)], std::vector<uint32_t>{firstVertices[face]})
            << face;
        // 255 at intensity 1 is 1; 128 and 0 made linear.
        EXPECT_FLOAT_EQ(Texel(buffer, face)[0], 1.0f) << face;
        EXPECT_NEAR(Texel(buffer, face)[1], GammaToLinearSpace(128.0f / 255.0f), 1e-6f) << face;
        EXPECT_EQ(Texel(buffer, face)[2], 0.0f) << face;
        EXPECT_EQ(Texel(buffer, face)[3], 1.0f) << face;
    }
    Skybox::ReleaseMeshes();
    // The material goes before scope ends, while the shader it was made from still exists.
    DestroySingleObject(sky);
}
