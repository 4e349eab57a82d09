// Textures as scripts make them: creation through the engine, the fixed
// size, texel sizes, apply, and image loading from PNG bytes or garbage.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Graphics.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace
{
using ScriptingAPITests::ThrownClass;

// Gives each test a null graphics device and destroys the textures made through NewTexture
// afterwards. Tests drive the managed texture and use Engine to look at the engine object behind
// it.
class TextureBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // Textures are destroyed while the test's device is still current. Those whose engine
        // object a test has already destroyed convert to false and are skipped.
        for (TavixEngine::Texture2D* texture : m_Textures)
            if (TavixEngine::Object::op_Implicit(texture))
                DestroySingleObject(&Engine(texture));
        SetGfxDevice(m_Previous);
        ScriptComponentTest::TearDown();
    }
    template <class... Args>
    TavixEngine::Texture2D* NewTexture(Args... args)
    {
        auto* texture = New<TavixEngine::Texture2D>(args...);
        // Reached only if the constructor didn't throw, so the list holds no texture that failed
        // to be made.
        m_Textures.push_back(texture);
        return texture;
    }
    // Dereferences without a check; the engine texture must still exist.
    static ::Texture2D& Engine(TavixEngine::Texture2D* texture)
    {
        return *static_cast<::Texture2D*>(ScriptingObjectGetEnginePtr(texture));
    }

    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    std::vector<TavixEngine::Texture2D*> m_Textures;
};

TEST_F(TextureBindingTest, ScriptsMakeTexturesWithTheirTexelSize)
{
    // With only a size given, the texture gets the defaults checked below: ARGB32, mip levels and
    // the stored colour space 1.
    TavixEngine::Texture2D* texture = NewTexture(4, 4);
    ASSERT_TRUE(TavixEngine::Object::op_Implicit(texture));
    EXPECT_EQ(texture->get_width(), 4);
    EXPECT_EQ(texture->get_height(), 4);
    // The texel size is one over the size in pixels, 1/4 = 0.25 on both axes.
    const TavixEngine::Vector2 texel = texture->get_texelSize();
    EXPECT_EQ(texel.x, 0.25f);
    EXPECT_EQ(texel.y, 0.25f);
    ::Texture2D& engine = Engine(texture);
    EXPECT_EQ(engine.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(engine.HasMipMap());
    EXPECT_EQ(engine.GetStoredColorSpace(), 1);
    EXPECT_TRUE(engine.IsUploaded());  // the after-load step of creation

    // The last two arguments turn mip levels off and ask for linear data, which is stored as
    // colour space 0.
    TavixEngine::Texture2D* linear =
        NewTexture(8, 2, TavixEngine::TextureFormat::RGB24, false, true);
    EXPECT_EQ(Engine(linear).GetStoredColorSpace(), 0);
    EXPECT_FALSE(Engine(linear).HasMipMap());
    linear->set_filterMode(TavixEngine::FilterMode::Point);
    linear->set_wrapMode(TavixEngine::TextureWrapMode::Clamp);
    EXPECT_EQ(Engine(linear).GetFilterMode(), 0);
    EXPECT_EQ(Engine(linear).GetWrapMode(), 1);
}

TEST_F(TextureBindingTest, InvalidParametersAndSizeChangesRaise)
{
    // Taken before the attempt so that an engine object surviving the failed constructor shows up
    // as a difference.
    const int before = Object::GetLoadedObjectCount();
    TestLog::ExpectError("Texture has out of range width / height");
    EXPECT_EQ(ThrownClass([&] { New<TavixEngine::Texture2D>(16385, 1); }),
              "TavixEngine.TavixException");
    EXPECT_EQ(Object::GetLoadedObjectCount(), before);  // the half-made texture went

    TavixEngine::Texture2D* texture = NewTexture(4, 4);
    // The size setters of a Texture2D throw System.Exception, not the engine's exception class,
    // and leave the size as it was.
    EXPECT_EQ(ThrownClass([&] { texture->set_width(8); }), "System.Exception");
    EXPECT_EQ(ThrownClass([&] { texture->set_height(8); }), "System.Exception");
    EXPECT_EQ(texture->get_width(), 4);
}

TEST_F(TextureBindingTest, ApplyIsRefusedOnceTheTextureIsNoLongerReadable)
{
    TavixEngine::Texture2D* texture = NewTexture(4, 4);
    texture->Apply();
    EXPECT_TRUE(Engine(texture).IsReadable());
    // The second argument gives up the readable copy of the pixels. From then on GetPixelData
    // returns null, and a further Apply raises.
    texture->Apply(false, true);
    EXPECT_FALSE(Engine(texture).IsReadable());
    EXPECT_EQ(Engine(texture).GetPixelData(), nullptr);
    EXPECT_EQ(ThrownClass([&] { texture->Apply(); }), "TavixEngine.TavixException");
}

// Output callback for EncodePNG: out is the byte vector passed along with it. It appends, so
// output arriving in several pieces still adds up to one image.
void AppendBytes(void* out, const void* bytes, size_t size)
{
    auto* vector = static_cast<std::vector<uint8_t>*>(out);
    vector->insert(vector->end(), static_cast<const uint8_t*>(bytes),
                   static_cast<const uint8_t*>(bytes) + size);
}

System::ArrayOf<uint8_t>* ManagedBytes(const std::vector<uint8_t>& bytes)
{
    auto* array = System::ArrayOf<uint8_t>::New(int32_t(bytes.size()));
    // An empty vector's data() may be null, and memcpy must not be given a null pointer even for
    // zero bytes.
    if (!bytes.empty())
        std::memcpy(array->Data(), bytes.data(), bytes.size());
    return array;
}

TEST_F(TextureBindingTest, LoadImageTakesPNGsAndShowsThePlaceholderForAnythingElse)
{
    // A 3 x 2 picture; its top row is red.
    std::vector<uint8_t> rgba(3 * 2 * 4, 0);
    // A row is 3 * 4 = 12 bytes. Offsets 0 and 3 of a pixel are its red and alpha in the first
    // row; 12 + 2 and 12 + 3 are blue and alpha in the second, so the bottom row is blue and a
    // flipped image would be noticed.
    for (int x = 0; x < 3; ++x)
    {
        rgba[x * 4 + 0] = 255;
        rgba[x * 4 + 3] = 255;
        rgba[12 + x * 4 + 2] = 255;
        rgba[12 + x * 4 + 3] = 255;
    }
    std::vector<uint8_t> png;
    // The encoder writes the last stored row first: store the picture bottom-up.
    std::vector<uint8_t> bottomUp(rgba.begin() + 12, rgba.end());
    // The second row already stands first; adding the first row after it completes the swap.
    bottomUp.insert(bottomUp.end(), rgba.begin(), rgba.begin() + 12);
    ASSERT_TRUE(EncodePNG(bottomUp.data(), 3, 2, 12, kTexFormatRGBA32, &png, &AppendBytes));

    TavixEngine::Texture2D* texture = NewTexture(4, 4);
    // Loading may resize the texture, here from 4 x 4 to 3 x 2, although scripts can't do so
    // through the size setters.
    EXPECT_TRUE(texture->LoadImage(ManagedBytes(png)));
    EXPECT_EQ(texture->get_width(), 3);
    EXPECT_EQ(texture->get_height(), 2);
    ::Texture2D& engine = Engine(texture);
    // An ASSERT, because the byte offsets used below only make sense for four bytes per pixel in
    // ARGB order.
    ASSERT_EQ(engine.GetTextureFormat(), kTexFormatARGB32);
    // Rows bottom-up: the red top row is the last; ARGB bytes.
    const uint8_t* top = engine.GetPixelData()->GetData() + 3 * 4;
    // Bytes 0, 1 and 3 are alpha, red and blue. Had the rows been flipped, this would be the blue
    // row, with 0 for red and 255 for blue.
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[1], 255);
    EXPECT_EQ(top[3], 0);

    // Three kinds of bad input: the header of another image format, no bytes at all, and four
    // bytes that begin like a PNG signature but break off wrongly.
    const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    for (const std::vector<uint8_t>& garbage :
         {gif, std::vector<uint8_t>{}, std::vector<uint8_t>{0x89, 'P', 'N', 'X'}})
    {
        // The result is true for garbage too, so it doesn't tell a script whether its picture was
        // decoded; the placeholder's size, format and pixels do.
        EXPECT_TRUE(texture->LoadImage(ManagedBytes(garbage)));
        EXPECT_EQ(texture->get_width(), kPlaceholderImageSize);
        EXPECT_EQ(texture->get_height(), kPlaceholderImageSize);
        EXPECT_EQ(engine.GetTextureFormat(), kTexFormatRGB24);
        EXPECT_EQ(std::memcmp(engine.GetPixelData()->GetData(), kPlaceholderImage.data(),
                              kPlaceholderImage.size()),
                  0);
    }
    // A null array is treated like undecodable bytes and raises nothing.
    EXPECT_TRUE(texture->LoadImage(nullptr));
    EXPECT_EQ(texture->get_width(), kPlaceholderImageSize);
}
}  // namespace

namespace
{
// Returns an array of count equal colours, enough to fill a level or block when only the length
// matters.
System::ArrayOf<TavixEngine::Color>* ManagedColors(int count, TavixEngine::Color color)
{
    auto* colors = System::ArrayOf<TavixEngine::Color>::New(count);
    for (int i = 0; i < count; ++i)
        colors->Data()[i] = color;
    return colors;
}

TEST_F(TextureBindingTest, WholeLevelPixelCallsShiftTheSizeModulo32)
{
    // Mip levels are on, so the levels below are the base size shifted right by the level number.
    TavixEngine::Texture2D* texture =
        NewTexture(256, 64, TavixEngine::TextureFormat::RGBA32, true, false);
    const TavixEngine::Color green{0.0f, 1.0f, 0.0f, 1.0f};
    // Level 3 of 256 x 64 is 256 >> 3 = 32 by 64 >> 3 = 8 pixels, so exactly 256 colours are
    // passed.
    texture->SetPixels(ManagedColors(32 * 8, green), 3);
    System::ArrayOf<TavixEngine::Color>* level3 = texture->GetPixels(3);
    ASSERT_EQ(level3->get_Length(), 32 * 8);
    // Index 255 is the last pixel of the level, which shows that the whole level was written.
    EXPECT_EQ(level3->Data()[255].g, 1.0f);
    EXPECT_EQ(texture->GetPixels(7)->get_Length(), 2);  // 64 >> 7 is 0, raised to 1
    // Level 32 is level 32 of a 256 x 64 block: the engine refuses it.
    TestLog::ExpectError("Invalid mip level");
    // A shift by 32 modulo 32 is a shift by 0, so the returned array has the size of level 0,
    // 16384 colours, even though the engine logs an error for the level.
    EXPECT_EQ(texture->GetPixels(32)->get_Length(), 256 * 64);
    EXPECT_EQ(texture->GetPixels(0, 0, 4, 2)->get_Length(), 8);

    // The pixel can be read back at once; no Apply is needed between SetPixel and GetPixels.
    texture->SetPixel(1, 1, green);
    EXPECT_EQ(texture->GetPixels(1, 1, 1, 1)->Data()[0].g, 1.0f);
    // Mode 1 is Clamp, so sampling near an edge doesn't bring in pixels from the opposite side.
    Engine(texture).GetSettings().m_WrapMode = 1;
    // 1/256 of a width of 256 and 1/64 of a height of 64 point at pixel (1, 1), the one just set
    // to green.
    EXPECT_EQ(texture->GetPixelBilinear(1.0f / 256, 1.0f / 64).g, 1.0f);
}

TEST_F(TextureBindingTest, PixelCallsOfAnUnreadableTextureRaise)
{
    TavixEngine::Texture2D* texture = NewTexture(4, 4);
    texture->Apply(false, true);
    const TavixEngine::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    // The last call asks for a block of 0 x 0 pixels: it raises as well, so an empty request
    // doesn't get round the check for readability.
    const std::function<void()> calls[] = {
        [&] { texture->SetPixel(0, 0, red); },
        [&] { texture->GetPixelBilinear(0.5f, 0.5f); },
        [&] { texture->SetPixels(ManagedColors(16, red)); },
        [&] { texture->GetPixels(0, 0, 0, 0); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(ThrownClass(call), "TavixEngine.TavixException");
}

// Adds render texture support to the caps and a second list of objects to clean up, on top of the
// base fixture's device and Texture2D list.
class RenderTextureBindingTest : public TextureBindingTest
{
protected:
    void SetUp() override
    {
        TextureBindingTest::SetUp();
        // The whole caps structure is copied before any field changes, so TearDown can restore it
        // with a single assignment.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().supportsRenderToTexture = true;
        GetGraphicsCaps().maxRenderTargetSize = 4096;
        GetGraphicsCaps().supportsRenderTextureFormat[0] = true;
    }
    void TearDown() override
    {
        // The active target is cleared first, so the device doesn't still point at one of the
        // textures destroyed next.
        m_Device.SetActiveRenderTexture(nullptr);
        for (TavixEngine::RenderTexture* texture : m_RenderTextures)
            if (TavixEngine::Object::op_Implicit(texture))
                DestroySingleObject(&Engine(texture));
        GetGraphicsCaps() = m_SavedCaps;
        // Tests may install their own colour space function here; it is global and would otherwise
        // carry over into later tests.
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
        TextureBindingTest::TearDown();
    }
    template <class... Args>
    TavixEngine::RenderTexture* NewRenderTexture(Args... args)
    {
        auto* texture = New<TavixEngine::RenderTexture>(args...);
        m_RenderTextures.push_back(texture);
        return texture;
    }
    // Hides the base fixture's Engine, so within these tests the name accepts render textures
    // only. The engine object must exist.
    static ::RenderTexture& Engine(TavixEngine::RenderTexture* texture)
    {
        return *static_cast<::RenderTexture*>(ScriptingObjectGetEnginePtr(texture));
    }

    GraphicsCaps m_SavedCaps;
    std::vector<TavixEngine::RenderTexture*> m_RenderTextures;
};

TEST_F(RenderTextureBindingTest, ConstructorsConfigureTheEngineTexture)
{
    // The constructor consults the active colour space: under linear the texture gets sRGB reads
    // and writes, under gamma, further down, it doesn't.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = []
    { return int32_t(kLinearColorSpace); };
    TavixEngine::RenderTexture* linear =
        NewRenderTexture(64, 32, 16, TavixEngine::RenderTextureFormat::RGB565);
    ::RenderTexture& engine = Engine(linear);
    EXPECT_EQ(engine.GetWidth(), 64);
    EXPECT_EQ(engine.GetHeight(), 32);
    EXPECT_EQ(engine.GetDepthFormat(), kDepthBuffer16);
    EXPECT_EQ(linear->get_format(), TavixEngine::RenderTextureFormat::RGB565);
    EXPECT_TRUE(engine.GetSRGBReadWrite());
    // Constructing only stores the settings. The surfaces don't exist yet.
    EXPECT_FALSE(engine.IsCreated());

    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = [] { return int32_t(kGammaColorSpace); };
    // With no format given, the device's default render texture format is used.
    TavixEngine::RenderTexture* gamma = NewRenderTexture(16, 16, 0);
    EXPECT_FALSE(Engine(gamma).GetSRGBReadWrite());
    EXPECT_EQ(Engine(gamma).GetColorFormat(), m_Device.GetDefaultRTFormat());

    // The width setter of a render texture reaches the engine, through the base too.
    TavixEngine::Texture* base = gamma;
    // Called through a Texture pointer to show that the override is reached; the same setter
    // raises for a Texture2D.
    base->set_width(8);
    EXPECT_EQ(Engine(gamma).GetWidth(), 8);
    EXPECT_EQ(base->get_width(), 8);

    struct Case
    {
        int bits, format;
    };
    // 17 bits don't fit a 16-bit buffer and move up to 24, while zero and negative values mean no
    // depth buffer.
    for (const Case& c : {Case{16, kDepthBuffer16}, Case{17, kDepthBuffer24},
                          Case{0, kDepthBufferNone}, Case{-3, kDepthBufferNone}})
    {
        gamma->set_depth(c.bits);
        EXPECT_EQ(Engine(gamma).GetDepthFormat(), c.format) << c.bits;
    }
}

TEST_F(RenderTextureBindingTest, BuffersAndTheActiveTarget)
{
    TavixEngine::RenderTexture* texture = NewRenderTexture(16, 16, 24);
    // Asking for the buffer creates the surfaces, so the handles compared below exist only after
    // this call.
    const TavixEngine::RenderBuffer color = texture->get_colorBuffer();
    EXPECT_TRUE(Engine(texture).IsCreated());
    EXPECT_EQ(color.m_RenderTextureInstanceID, Engine(texture).GetInstanceID());
    EXPECT_EQ(color.m_BufferPtr, intptr_t(Engine(texture).GetColorSurfaceHandle()));
    EXPECT_EQ(texture->get_depthBuffer().m_BufferPtr,
              intptr_t(Engine(texture).GetDepthSurfaceHandle()));

    TavixEngine::RenderTexture::set_active(texture);
    EXPECT_EQ(::RenderTexture::GetActive(), &Engine(texture));
    TavixEngine::RenderTexture::set_active(nullptr);
    EXPECT_EQ(::RenderTexture::GetActive(), nullptr);

    // Nothing is asserted about these three calls; they only have to go through without raising.
    texture->DiscardContents();
    texture->DiscardContents(true, false);
    texture->MarkRestoreExpected();

    DestroySingleObject(&Engine(texture));
    // With the engine texture gone, the buffer getters return an empty buffer with ID 0 and
    // pointer 0 and raise nothing.
    const TavixEngine::RenderBuffer gone = texture->get_colorBuffer();
    EXPECT_EQ(gone.m_RenderTextureInstanceID, 0);
    EXPECT_EQ(gone.m_BufferPtr, 0);
    EXPECT_EQ(texture->get_depthBuffer().m_BufferPtr, 0);
}
TEST_F(RenderTextureBindingTest, ScriptsSetATextureOrTheScreenAsRenderTarget)
{
    TavixEngine::RenderTexture* texture = NewRenderTexture(16, 16, 24);
    TavixEngine::Graphics::SetRenderTarget(texture);
    EXPECT_EQ(::RenderTexture::GetActive(), &Engine(texture));
    TavixEngine::Graphics::SetRenderTarget(nullptr);
    EXPECT_EQ(::RenderTexture::GetActive(), nullptr);

    // A pair that mixes the texture's buffers with the screen's is refused
    // and the target stays.
    TavixEngine::Graphics::SetRenderTarget(texture);
    // A zeroed buffer stands for the screen.
    const TavixEngine::RenderBuffer screen{};
    struct Case
    {
        bool textureColor;
        const char* error;
    };
    const Case cases[] = {
        {true, "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're "
               "trying to set depth buffer from the screen."},
        {false, "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're "
                "trying to set color buffer from the screen."},
    };
    for (const Case& c : cases)
    {
        // Exactly one of the two buffers comes from the texture in each case, and the expected
        // message names the other one.
        TavixEngine::RenderBuffer color = c.textureColor ? texture->get_colorBuffer() : screen;
        TavixEngine::RenderBuffer depth = c.textureColor ? screen : texture->get_depthBuffer();
        TestLog::ExpectError(c.error);
        EXPECT_FALSE(TavixEngine::GraphicsInternalCalls::Internal_SetRTSimple(color, depth, 0, -1));
        // The texture made active before the loop is still the target, so a refused call changes
        // nothing.
        EXPECT_EQ(::RenderTexture::GetActive(), &Engine(texture));
    }

    // A destroyed texture selects the screen.
    TavixEngine::RenderTexture* other = NewRenderTexture(8, 8, 0);
    // Another texture is made active first. Destroying the old one then leaves the target alone,
    // and the later change to the screen can only come from the SetRenderTarget call.
    TavixEngine::Graphics::SetRenderTarget(other);
    DestroySingleObject(&Engine(texture));
    EXPECT_EQ(::RenderTexture::GetActive(), &Engine(other));
    TavixEngine::Graphics::SetRenderTarget(texture);
    EXPECT_EQ(::RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureBindingTest, TemporaryTexturesComeFromTheEnginePool)
{
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    // Only a size is given, so the checks below show the defaults: no depth buffer, the device's
    // colour format, no sRGB and one sample.
    TavixEngine::RenderTexture* texture = TavixEngine::RenderTexture::GetTemporary(512, 512);
    ASSERT_TRUE(TavixEngine::Object::op_Implicit(texture));
    ::RenderTexture& engine = Engine(texture);
    EXPECT_EQ(engine.GetWidth(), 512);
    EXPECT_EQ(engine.GetHeight(), 512);
    EXPECT_EQ(engine.GetDepthFormat(), kDepthBufferNone);
    EXPECT_EQ(engine.GetColorFormat(), m_Device.GetDefaultRTFormat());
    EXPECT_FALSE(engine.GetSRGBReadWrite());
    EXPECT_EQ(engine.GetAntiAliasing(), 1);
    EXPECT_TRUE(pool.IsInUse(engine.GetInstanceID()));

    TavixEngine::RenderTexture::ReleaseTemporary(texture);
    // The engine reference is still good here, because releasing hands the texture back to the
    // pool without destroying it.
    EXPECT_FALSE(pool.IsInUse(engine.GetInstanceID()));
    TavixEngine::RenderTexture::ReleaseTemporary(nullptr);
    // A request with the same settings gets the very same managed object back, and releasing null
    // in between did no harm.
    EXPECT_EQ(TavixEngine::RenderTexture::GetTemporary(512, 512), texture);

    TavixEngine::RenderTexture* deep = TavixEngine::RenderTexture::GetTemporary(
        64, 64, 24, TavixEngine::RenderTextureFormat::ARGB32);
    EXPECT_EQ(Engine(deep).GetDepthFormat(), kDepthBuffer24);
    // The final argument, 3 samples, is not accepted, and the result is a null texture.
    EXPECT_EQ(TavixEngine::RenderTexture::GetTemporary(
                  64, 64, 0, TavixEngine::RenderTextureFormat::ARGB32,
                  TavixEngine::RenderTextureReadWrite::Default, 3),
              nullptr);
    // Temporary textures never enter m_RenderTextures, so TearDown wouldn't destroy them; the pool
    // has to be emptied here.
    pool.DestroyAllTextures();
}

TEST_F(RenderTextureBindingTest, TheWhiteTextureIsTheBuiltInOne)
{
    // The built-in textures exist only between this call and CleanupBuiltinTextures. After the
    // cleanup the same getter yields something that converts to false.
    CreateBuiltinTextures();
    TavixEngine::Texture2D* white = TavixEngine::Texture2D::get_whiteTexture();
    ASSERT_TRUE(TavixEngine::Object::op_Implicit(white));
    EXPECT_EQ(ScriptingObjectGetEnginePtr(white), GetWhiteTexture());
    CleanupBuiltinTextures();
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(TavixEngine::Texture2D::get_whiteTexture()));
}
}  // namespace
