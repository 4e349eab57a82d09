// The effects' pictures on a headless OpenGL ES device, through their image
// callbacks with the shaders of the data builder's built-in shaders, against
// CPU models of those shaders (within 2/255): a 64 x 64 gradient with a
// bright square; and a camera's own chain running a filter script over that
// picture as the camera draws it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Game/ImageEffects/Antialiasing.h"
#include "Game/ImageEffects/BloomEffects.h"
#include "Game/ImageEffects/BlurEffects.h"
#include "Game/ImageEffects/CameraEffects.h"
#include "Game/ImageEffects/ColorCorrectionEffects.h"
#include "Game/ImageEffects/ContrastEffects.h"
#include "Game/ImageEffects/DepthOfFieldEffects.h"
#include "Game/ImageEffects/LightingEffects.h"
#include "Game/ImageEffects/NoiseEffects.h"
#include "Game/ImageEffects/ScreenEffects.h"
#include "Game/ImageEffects/Tests/EffectTestScene.h"
#include "Game/ImageEffects/Tonemapping.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/ComputeBuffer.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Graphics.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace EffectPictures
{
#define MATERIAL_FILTER_MEMBERS(X)                                                                 \
    X(Field, TavixEngine::Material*, material, kScriptingFieldPublic)                              \
    X(Method, OnRenderImage)

// A camera's filter: its material blitted from the chain's source into its
// destination.
class MaterialFilter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MaterialFilter, TavixEngine::MonoBehaviour)

    void OnRenderImage(TavixEngine::RenderTexture* source, TavixEngine::RenderTexture* destination)
    {
        TavixEngine::Graphics::Blit(source, destination, material);
    }

    TAVIX_MANAGED_MEMBERS(MATERIAL_FILTER_MEMBERS)
};
}  // namespace EffectPictures

TAVIX_MANAGED_CLASS_REGISTRATION(EffectPictures::MaterialFilter, "Assembly-Game", "Game",
                                 "MaterialFilter", MATERIAL_FILTER_MEMBERS);

namespace EffectPictures
{
namespace
{
using namespace Game::ImageEffects;
using TavixEngine::Color;
using TavixEngine::RenderTexture;
using TavixEngine::RenderTextureFormat;
using Picture = std::vector<std::array<float, 4>>;

constexpr int kSide = 64;

// The test picture: red across, green up, blue 0.25, and a white square.
std::array<float, 4> SourceColor(int x, int y)
{
    if (x >= 16 && x < 32 && y >= 16 && y < 32)
        return {1.0f, 1.0f, 1.0f, 1.0f};
    return {x / 63.0f, y / 63.0f, 0.25f, 1.0f};
}

class EffectPictureTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        const char* reason = nullptr;
        if (!PrepareHeadlessGL(&reason))
            GTEST_SKIP() << "no EGL display for OpenGL ES: " << reason;
        ASSERT_TRUE(CreateHeadlessMainGLESContext(kEAGLRenderingAPIOpenGLES3));
        SetTavixSelectedRenderingAPI(kRenderingAPIOpenGLES3);
        {
            ConsoleCapture quiet;  // the device prints its extensions
            m_Device = CreateGfxDeviceGLES(m_Level);
        }
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(m_Device->CreateOffscreenDisplay(kSide, kSide));
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(m_Device);
        m_Shaders = std::make_unique<ShaderAssetScope>(
            BuiltinShaderText("Internal-ErrorShader.shader").c_str());
        m_Shaders->Add(BuiltinShaderText("Internal-BlitCopy.shader"));
        m_Device->BeginFrame();
        source = NewTarget();
        destination = NewTarget();
        Fill(source, SourceColor);
    }
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            RenderTexture::set_active(nullptr);
            EffectTests::DestroyWhatTheEffectsMade();
            m_Device->EndFrame();
        }
        ScriptComponentTest::TearDown();
        for (TavixEngine::Object* made : m_Made)
            if (Alive(made))
                TavixEngine::Object::DestroyImmediate(made);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAllTextures();
        ForgetBlitCopyMaterial();
        m_Shaders.reset();
        if (m_Device != nullptr)
        {
            SetGfxDevice(m_Previous);
            TAVIX_DELETE(m_Device, kMemGfxDevice);
            m_Device = nullptr;
        }
        DestroyMainGLESContext();
    }

    RenderTexture* NewTarget(RenderTextureFormat format = kDefaultFormat)
    {
        auto* texture = New<RenderTexture>(kSide, kSide, 0, format);
        m_Made.push_back(texture);
        return texture;
    }
    TavixEngine::Shader* Shader(const char* file)
    {
        ::Shader* shader = m_Shaders->Add(BuiltinShaderText(file));
        EXPECT_TRUE(shader->IsSupported()) << file;
        return TavixEngine::ManagedOf<TavixEngine::Shader>(shader);
    }
    // A texture of the colours, copied into the render texture.
    template <class Colors>
    TavixEngine::Texture2D* Painted(int width, int height, Colors colors)
    {
        auto* texture =
            New<TavixEngine::Texture2D>(width, height, TavixEngine::TextureFormat(4), false, true);
        m_Made.push_back(texture);
        auto* pixels = System::ArrayOf<Color>::New(width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const std::array<float, 4> c = colors(x, y);
                pixels->Data()[y * width + x] = Color{c[0], c[1], c[2], c[3]};
            }
        texture->SetPixels(pixels);
        texture->Apply(false, false);
        texture->set_filterMode(TavixEngine::FilterMode::Bilinear);
        texture->set_wrapMode(TavixEngine::TextureWrapMode::Clamp);
        return texture;
    }
    template <class Colors>
    void Fill(RenderTexture* target, Colors colors)
    {
        TavixEngine::Graphics::Blit(Painted(kSide, kSide, colors), target);
    }
    Picture Read(RenderTexture* texture)
    {
        RenderTexture::set_active(texture);
        std::vector<uint8_t> rgba(kSide * kSide * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSide, kSide, rgba.data()));
        Picture picture(kSide * kSide);
        for (int i = 0; i < kSide * kSide; ++i)
            for (int c = 0; c < 4; ++c)
                picture[i][c] = rgba[i * 4 + c] / 255.0f;
        return picture;
    }
    // Every pixel within 2/255 of the model's colour (for its source colour
    // and its texture coordinate).
    template <class Model>
    void ExpectPicture(const Picture& picture, Model model)
    {
        int wrong = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const std::array<float, 4> want =
                    model(SourceColor(x, y), (x + 0.5f) / kSide, (y + 0.5f) / kSide);
                for (int c = 0; c < 3; ++c)
                    if (std::fabs(picture[y * kSide + x][c] - want[c]) > 2.0f / 255.0f &&
                        wrong++ < 5)
                        ADD_FAILURE()
                            << "pixel (" << x << ", " << y << ") channel " << c << ": "
                            << picture[y * kSide + x][c] * 255 << " not " << want[c] * 255;
            }
        EXPECT_EQ(wrong, 0);
    }
    template <class T>
    T* AddEffect(GameObject& gameObject)
    {
        EngineString error;
        Component* added = AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour),
                                                     T::GetScriptingClassStatic(), nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
        return static_cast<T*>(
            static_cast<System::Object*>(static_cast<MonoBehaviour*>(added)->GetInstance()));
    }
    static ::Camera* CameraOfEye(GameObject& eye)
    {
        return static_cast<::Camera*>(eye.QueryComponentExactClass(ClassID(Camera)));
    }
    GameObject& NewEye()
    {
        GameObject& eye = NewGameObject("Eye");
        EngineString error;
        EXPECT_NE(AddComponentByName(eye, "Camera", &error), nullptr) << error;
        return eye;
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    GLContextLevel m_Level = kGLContextLevelESHighest;
    GfxDeviceGLES* m_Device = nullptr;
    GfxDevice* m_Previous = nullptr;
    std::unique_ptr<ShaderAssetScope> m_Shaders;
    std::vector<TavixEngine::Object*> m_Made;
};

std::array<float, 4> Same(std::array<float, 4> c, float, float)
{
    return c;
}

float Luminance(const std::array<float, 4>& c)
{
    return c[0] * 0.22f + c[1] * 0.707f + c[2] * 0.071f;
}

TEST_F(EffectPictureTest, TheSourceReadsBackAsPainted)
{
    ExpectPicture(Read(source), Same);
}

TEST_F(EffectPictureTest, GrayscaleWithAnIdentityRampAndNoOffsetKeepsAGreyPicture)
{
    auto grey = [](int x, int y) -> std::array<float, 4>
    {
        const float v = SourceColor(x, y)[0];
        return {v, v, v, 1.0f};
    };
    Fill(source, grey);
    auto* effect = AddEffect<Grayscale>(NewEye());
    effect->shader = Shader("ImageEffects-Grayscale.shader");
    effect->textureRamp = Painted(256, 1,
                                  [](int x, int) -> std::array<float, 4> {
                                      return {x / 255.0f, x / 255.0f, x / 255.0f, 1.0f};
                                  });
    effect->OnRenderImage(source, destination);
    const Picture picture = Read(destination);
    int wrong = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            wrong += std::fabs(picture[y * kSide + x][0] - grey(x, y)[0]) > 2.0f / 255.0f;
    EXPECT_EQ(wrong, 0);
}

TEST_F(EffectPictureTest, SepiaTintsTheLuminance)
{
    auto* effect = AddEffect<SepiaTone>(NewEye());
    effect->shader = Shader("ImageEffects-Sepia.shader");
    effect->OnRenderImage(source, destination);
    ExpectPicture(Read(destination),
                  [](std::array<float, 4> c, float, float) -> std::array<float, 4>
                  {
                      const float g = Luminance(c);
                      return {std::clamp(g + 0.191f, 0.0f, 1.0f),
                              std::clamp(g - 0.054f, 0.0f, 1.0f),
                              std::clamp(g - 0.221f, 0.0f, 1.0f), 1.0f};
                  });
}

class VignetteTest : public EffectPictureTest
{
protected:
    VignetteAndChromaticAberration* NewVignette()
    {
        auto* effect = AddEffect<VignetteAndChromaticAberration>(NewEye());
        effect->vignetteShader = Shader("ImageEffects-Vignette.shader");
        effect->separableBlurShader = Shader("ImageEffects-SeparableBlur.shader");
        effect->chromAberrationShader = Shader("ImageEffects-ChromaticAberration.shader");
        return effect;
    }
};

TEST_F(VignetteTest, NoVignetteNoBlurAndNoAberrationIsACopy)
{
    auto* effect = NewVignette();
    effect->intensity = 0.0f;
    effect->chromaticAberration = 0.0f;
    effect->axialAberration = 0.0f;
    effect->OnRenderImage(source, destination);
    ExpectPicture(Read(destination), Same);

    // The axial mode too, even with a luminance dependency of 0 (an
    // infinite factor in the shader): no NaN reaches the picture.
    effect->mode = 1;
    effect->luminanceDependency = 0.0f;
    effect->OnRenderImage(source, destination);
    ExpectPicture(Read(destination), Same);
}

TEST_F(VignetteTest, TheVignetteDarkensTowardsTheCorners)
{
    auto* effect = NewVignette();
    effect->chromaticAberration = 0.0f;
    effect->OnRenderImage(source, destination);
    ExpectPicture(Read(destination),
                  [](std::array<float, 4> c, float u, float v) -> std::array<float, 4>
                  {
                      const float dx = (u - 0.5f) * 2.0f, dy = (v - 0.5f) * 2.0f;
                      const float k = 1.0f - std::clamp((dx * dx + dy * dy) * 0.375f, 0.0f, 1.0f);
                      return {c[0] * k, c[1] * k, c[2] * k, 1.0f};
                  });
}

TEST_F(EffectPictureTest, GlobalFogOfDensityZeroWithoutHeightFogKeepsThePicture)
{
    auto* fog = AddEffect<GlobalFog>(NewEye());
    fog->fogShader = Shader("ImageEffects-GlobalFog.shader");
    fog->heightFog = false;
    fog->OnRenderImage(source, destination);  // no render settings: mode 0, density 0
    ExpectPicture(Read(destination), Same);
}

TEST_F(EffectPictureTest, TheOverlayAddsItsTextureByItsIntensity)
{
    auto* overlay = AddEffect<ScreenOverlay>(NewEye());
    overlay->overlayShader = Shader("ImageEffects-ScreenOverlay.shader");
    overlay->blendMode = 0;
    overlay->intensity = 0.5f;
    overlay->texture = Painted(4, 4,
                               [](int, int) -> std::array<float, 4> {
                                   return {0.2f, 0.4f, 0.0f, 1.0f};
                               });
    overlay->OnRenderImage(source, destination);
    ExpectPicture(Read(destination),
                  [](std::array<float, 4> c, float, float) -> std::array<float, 4> {
                      return {std::min(1.0f, c[0] + 0.1f), std::min(1.0f, c[1] + 0.2f), c[2], 1.0f};
                  });
}
// Blurs and the unsharp mask of a uniform picture give it back; a bloom
// whose threshold no colour passes adds nothing.
TEST_F(EffectPictureTest, TheBlursOfAUniformPictureAndABloomOfNothingKeepIt)
{
    auto uniform = [](int, int) -> std::array<float, 4> {
        return {0.4f, 0.6f, 0.2f, 1.0f};
    };
    Fill(source, uniform);
    auto expectUniform = [&](const char* name)
    {
        SCOPED_TRACE(name);
        const Picture picture = Read(destination);
        int wrong = 0;
        for (const std::array<float, 4>& pixel : picture)
            for (int c = 0; c < 3; ++c)
                wrong += std::fabs(pixel[c] - uniform(0, 0)[c]) > 2.0f / 255.0f;
        EXPECT_EQ(wrong, 0);
    };
    auto* fast = AddEffect<BlurOptimized>(NewEye());
    fast->blurShader = Shader("ImageEffects-FastBlur.shader");
    fast->OnRenderImage(source, destination);
    expectUniform("BlurOptimized");

    Blur::s_Material = nullptr;
    auto* cone = AddEffect<Blur>(NewEye());
    cone->blurShader = Shader("ImageEffects-ConeBlur.shader");
    cone->OnRenderImage(source, destination);
    expectUniform("Blur");
    cone->set_enabled(false);

    auto* contrast = AddEffect<ContrastEnhance>(NewEye());
    contrast->separableBlurShader = Shader("ImageEffects-SeparableBlur.shader");
    contrast->contrastCompositeShader = Shader("ImageEffects-ContrastComposite.shader");
    contrast->OnRenderImage(source, destination);
    expectUniform("ContrastEnhance");

    auto* bloom = AddEffect<BloomOptimized>(NewEye());
    bloom->fastBloomShader = Shader("ImageEffects-FastBloom.shader");
    bloom->threshold = 1.0f;
    bloom->blurIterations = 2;
    bloom->OnRenderImage(source, destination);
    expectUniform("BloomOptimized");
}

class BloomPictureTest : public EffectPictureTest
{
protected:
    // A dark picture (every channel under 0.5) with the white square.
    static std::array<float, 4> Dark(int x, int y)
    {
        if (x >= 16 && x < 32 && y >= 16 && y < 32)
            return {1.0f, 1.0f, 1.0f, 1.0f};
        return {0.1f + x / 315.0f, 0.2f, 0.45f - y / 315.0f, 1.0f};
    }
    // How far the pixel lies outside the square, in pixels (0 inside).
    static int Outside(int x, int y)
    {
        const int dx = x < 16 ? 16 - x : x >= 32 ? x - 31 : 0;
        const int dy = y < 16 ? 16 - y : y >= 32 ? y - 31 : 0;
        return std::max(dx, dy);
    }
    Bloom* NewBloom()
    {
        auto* bloom = AddEffect<Bloom>(NewEye());
        bloom->screenBlendShader = Shader("ImageEffects-BloomScreenBlend.shader");
        bloom->lensFlareShader = Shader("ImageEffects-LensFlares.shader");
        bloom->blurAndFlaresShader = Shader("ImageEffects-BloomBlurAndFlares.shader");
        bloom->brightPassShader = Shader("ImageEffects-BloomBrightPass.shader");
        return bloom;
    }
    BloomAndFlares* NewBloomAndFlares()
    {
        auto* bloom = AddEffect<BloomAndFlares>(NewEye());
        bloom->screenBlendShader = Shader("ImageEffects-BloomScreenBlend.shader");
        bloom->lensFlareShader = Shader("ImageEffects-LensFlares.shader");
        bloom->vignetteShader = Shader("ImageEffects-BloomAndFlaresVignette.shader");
        bloom->separableBlurShader = Shader("ImageEffects-SeparableBlur.shader");
        bloom->addBrightShader = Shader("ImageEffects-AddBright.shader");
        bloom->anamorphicFlaresShader = Shader("ImageEffects-BloomAndFlaresAnamorphic.shader");
        bloom->brightPassShader = Shader("ImageEffects-BloomAndFlaresBrightPass.shader");
        return bloom;
    }
    // How many pixels differ from the dark picture by more than 2/255: far
    // from the square (more than 12 pixels out) and anywhere.
    struct Changed
    {
        int far = 0, any = 0;
    };
    Changed ChangedPixels(const Picture& picture)
    {
        Changed changed;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                bool differs = false;
                for (int c = 0; c < 3; ++c)
                    differs |= std::fabs(picture[y * kSide + x][c] - Dark(x, y)[c]) > 2.0f / 255.0f;
                changed.any += differs;
                changed.far += differs && Outside(x, y) > 12;
            }
        return changed;
    }
    // The light the bloom added at the pixel (all three channels).
    static float Added(const Picture& picture, int x, int y)
    {
        float added = 0.0f;
        for (int c = 0; c < 3; ++c)
            added += picture[y * kSide + x][c] - Dark(x, y)[c];
        return added;
    }
};

// A threshold no colour passes adds nothing through any path: both
// qualities, every flare mode, and the older bloom with a flare threshold of
// 1 (an infinite scale in its bright passes).
TEST_F(BloomPictureTest, AThresholdNoColourPassesKeepsThePicture)
{
    Fill(source, Dark);
    Bloom* bloom = NewBloom();
    bloom->bloomThreshold = 1.0f;
    bloom->lensFlareIntensity = 1.0f;
    bloom->lensFlareThreshold = 1.0f;
    for (int32_t quality : {0, 1})
        for (int32_t mode : {0, 1, 2})
        {
            SCOPED_TRACE(testing::Message() << "quality " << quality << " flare mode " << mode);
            bloom->quality = quality;
            bloom->lensFlareMode = mode;
            bloom->OnRenderImage(source, destination);
            EXPECT_EQ(ChangedPixels(Read(destination)).any, 0);
        }
    BloomAndFlares* older = NewBloomAndFlares();
    older->bloomThreshold = 1.0f;
    older->lensFlares = true;
    older->lensFlareThreshold = 1.0f;
    for (int32_t mode : {0, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "older, flare mode " << mode);
        older->lensFlareMode = mode;
        older->OnRenderImage(source, destination);
        EXPECT_EQ(ChangedPixels(Read(destination)).any, 0);
    }
}

// A CPU model of the fast bloom's passes on 8-bit textures: images of one
// channel, sampled bilinearly with clamped edges at texture coordinates.
struct Channel
{
    int side;
    std::vector<float> values;

    float At(int x, int y) const
    {
        return values[size_t(std::clamp(y, 0, side - 1)) * side + std::clamp(x, 0, side - 1)];
    }
    float Sample(float u, float v) const
    {
        const float x = u * side - 0.5f, y = v * side - 0.5f;
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        return (At(x0, y0) * (1 - fx) + At(x0 + 1, y0) * fx) * (1 - fy) +
               (At(x0, y0 + 1) * (1 - fx) + At(x0 + 1, y0 + 1) * fx) * fy;
    }
    // A pass into a texture of the side, stored at 8 bits.
    template <class Pass>
    static Channel Draw(int side, Pass pass)
    {
        Channel out{side, std::vector<float>(size_t(side) * side)};
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                out.values[size_t(y) * side + x] =
                    std::round(std::clamp(pass((x + 0.5f) / side, (y + 0.5f) / side), 0.0f, 1.0f) *
                               255.0f) /
                    255.0f;
        return out;
    }
};

// The fast bloom of one blur iteration, modelled pass by pass: the half-size
// copy, the soft quarter filter, the bright pass over 0.5, the vertical and
// horizontal seven-tap blurs and the bloom added at half intensity; the
// picture is within 2/255 of the model everywhere.
TEST_F(BloomPictureTest, TheFastBloomMatchesAModelOfItsPasses)
{
    Fill(source, Dark);
    Bloom* bloom = NewBloom();
    bloom->quality = 0;
    bloom->bloomBlurIterations = 1;
    bloom->OnRenderImage(source, destination);
    const Picture picture = Read(destination);

    const float step = 2.5f / 512.0f;
    const float weights[4] = {0.4f, 0.15f, 0.1f, 0.05f};
    auto blur = [&](const Channel& from, float du, float dv)
    {
        return Channel::Draw(from.side,
                             [&](float u, float v)
                             {
                                 float sum = from.Sample(u, v) * weights[0];
                                 for (int k = 1; k < 4; ++k)
                                     sum += (from.Sample(u + k * du, v + k * dv) +
                                             from.Sample(u - k * du, v - k * dv)) *
                                            weights[k];
                                 return sum;
                             });
    };
    int wrong = 0;
    for (int c = 0; c < 3; ++c)
    {
        const Channel painted = Channel::Draw(kSide, [&](float u, float v)
                                              { return Dark(int(u * kSide), int(v * kSide))[c]; });
        const Channel half =
            Channel::Draw(kSide / 2, [&](float u, float v) { return painted.Sample(u, v); });
        const float t = 1.0f / half.side;
        const Channel quarter =
            Channel::Draw(kSide / 4,
                          [&](float u, float v)
                          {
                              return half.Sample(u, v) * 0.5f +
                                     (half.Sample(u + t, v + t) + half.Sample(u - t, v - t) +
                                      half.Sample(u + t, v - t) + half.Sample(u - t, v + t)) *
                                         0.125f;
                          });
        const Channel bright =
            Channel::Draw(quarter.side, [&](float u, float v)
                          { return std::max(quarter.Sample(u, v) - 0.5f, 0.0f); });
        const Channel blurred = blur(blur(bright, 0.0f, step), step, 0.0f);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const float want =
                    std::min(painted.At(x, y) +
                                 blurred.Sample((x + 0.5f) / kSide, (y + 0.5f) / kSide) * 0.5f,
                             1.0f);
                if (std::fabs(picture[y * kSide + x][c] - want) > 2.0f / 255.0f && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": "
                                  << picture[y * kSide + x][c] * 255 << " not " << want * 255;
            }
    }
    EXPECT_EQ(wrong, 0);
}

// With threshold 0.5 only the white square passes: light is added around it,
// most near its edge, and the rest of the picture stays as it was.
TEST_F(BloomPictureTest, TheBloomAddsLightOnlyAroundTheBrightSquare)
{
    Fill(source, Dark);
    Bloom* bloom = NewBloom();
    BloomAndFlares* older = NewBloomAndFlares();
    for (int32_t quality : {0, 1, 2})
    {
        SCOPED_TRACE(quality == 2 ? "older bloom" : quality == 1 ? "high quality" : "fast");
        if (quality < 2)
        {
            bloom->quality = quality;
            bloom->OnRenderImage(source, destination);
        }
        else
            older->OnRenderImage(source, destination);
        const Picture picture = Read(destination);
        const Changed changed = ChangedPixels(picture);
        EXPECT_EQ(changed.far, 0);
        EXPECT_GT(changed.any, 100);
        // Beside each side of the square, and fading outwards.
        for (const auto& [x, y, dx, dy] :
             {std::array<int, 4>{24, 33, 0, 1}, {24, 14, 0, -1}, {33, 24, 1, 0}, {14, 24, -1, 0}})
        {
            SCOPED_TRACE(testing::Message() << "beside (" << x << ", " << y << ")");
            EXPECT_GT(Added(picture, x, y), 0.05f);
            EXPECT_GT(Added(picture, x, y), Added(picture, x + 4 * dx, y + 4 * dy));
        }
        // The square stays white.
        EXPECT_GE(picture[24 * kSide + 24][0], 254.0f / 255.0f);
    }
}

// The identity lookup (16 x 16 x 16) gives every colour back within 1/255.
TEST_F(EffectPictureTest, TheIdentityLookupKeepsThePicture)
{
    auto* lookup = AddEffect<ColorCorrectionLookup>(NewEye());
    lookup->shader = Shader("ImageEffects-ColorCorrectionLookup.shader");
    lookup->OnRenderImage(source, destination);
    const Picture picture = Read(destination);
    int wrong = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c)
                wrong += std::fabs(picture[y * kSide + x][c] - SourceColor(x, y)[c]) >
                         1.0f / 255.0f + 1e-6f;
    EXPECT_EQ(wrong, 0);
}
// Writes 8 times the texture coordinate's x into every channel.
const char* const kHDRRampShader =
    "Shader \"Test/HDR Ramp\" { SubShader { Pass { ZTest Always Cull Off ZWrite Off "
    "Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 "
    "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
    "in mediump vec4 in_TEXCOORD0;\nuniform highp mat4 glstate_matrix_mvp;\n"
    "out highp vec2 uv;\nvoid main() { gl_Position = glstate_matrix_mvp * in_POSITION0; "
    "uv = in_TEXCOORD0.xy; }\n#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\n"
    "in highp vec2 uv;\nlayout(location = 0) out mediump vec4 SV_Target0;\n"
    "void main() { SV_Target0 = vec4(vec3(8.0 * uv.x), 1.0); }\n#endif\n\" } } "
    "Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3\" } } } } }";

// The filmic curve of the tonemapping shader's pass 8.
float Filmic(float x)
{
    const float a = 0.15f, b = 0.5f, c = 0.1f, d = 0.2f, e = 0.02f, f = 0.3f;
    return ((x * (a * x + c * b) + d * e) / (x * (a * x + b) + d * f)) - e / f;
}

// A half-float ramp from 0 to 8 keeps its order through the fixed operators,
// and the filmic one (type 3) matches its model above 1.
TEST_F(EffectPictureTest, TonemappingKeepsTheOrderOfAnHDRRamp)
{
    RenderTexture* hdr = NewTarget(kHDRFormat);
    auto* ramp = New<TavixEngine::Material>(
        TavixEngine::ManagedOf<TavixEngine::Shader>(m_Shaders->Add(kHDRRampShader)));
    m_Made.push_back(ramp);
    TavixEngine::Graphics::Blit(source, hdr, ramp, 0);
    auto* tonemapping = AddEffect<Tonemapping>(NewEye());
    tonemapping->tonemapper = Shader("ImageEffects-Tonemapping.shader");
    for (int32_t type : {0, 2, 3, 4})
    {
        SCOPED_TRACE(type);
        tonemapping->type = type;
        tonemapping->OnRenderImage(hdr, destination);
        const Picture picture = Read(destination);
        int unordered = 0;
        for (int x = 1; x < kSide; ++x)
            unordered += picture[10 * kSide + x][0] < picture[10 * kSide + x - 1][0];
        EXPECT_EQ(unordered, 0);
        EXPECT_GT(picture[10 * kSide + kSide - 1][0], picture[10 * kSide][0]);
        if (type != 3)
            continue;
        int wrong = 0;
        for (int x = 0; x < kSide; ++x)
        {
            const float value = 8.0f * (x + 0.5f) / kSide;
            if (value <= 1.0f)
                continue;
            // The 8-bit destination keeps what passes 1 as 1.
            const float want = std::min(1.0f, Filmic(2.0f * 1.5f * value) / Filmic(11.2f));
            wrong += std::fabs(picture[10 * kSide + x][0] - want) > 2.0f / 255.0f;
        }
        EXPECT_EQ(wrong, 0);
    }
}
// A hard diagonal staircase, white below the diagonal and black above: every
// filter softens the stair steps and keeps the pixels 3 texels or more from
// them.
TEST_F(EffectPictureTest, EveryAntialiasingFilterSoftensAStaircaseAndKeepsFlatAreas)
{
    auto staircase = [](int x, int y) -> std::array<float, 4>
    {
        const float v = x > y ? 1.0f : 0.0f;
        return {v, v, v, 1.0f};
    };
    Fill(source, staircase);
    auto* effect = AddEffect<Antialiasing>(NewEye());
    effect->lumaDirectedShader = Shader("ImageEffects-AntialiasingLumaDirected.shader");
    effect->edgeThresholdShader = Shader("ImageEffects-AntialiasingEdgeThreshold.shader");
    effect->wideSpanShader = Shader("ImageEffects-AntialiasingWideSpan.shader");
    effect->narrowSpanShader = Shader("ImageEffects-AntialiasingNarrowSpan.shader");
    effect->edgeNormalsShader = Shader("ImageEffects-AntialiasingEdgeNormals.shader");
    effect->supersampleShader = Shader("ImageEffects-AntialiasingSupersample.shader");
    effect->edgeDirectedShader = Shader("ImageEffects-AntialiasingEdgeDirected.shader");
    for (int32_t mode = 0; mode <= 6; ++mode)
        for (bool flag : {false, true})
        {
            if (flag && mode != 6)
                continue;  // the sharp edge-directed variant only
            SCOPED_TRACE(testing::Message() << "mode " << mode << (flag ? " sharp" : ""));
            effect->mode = mode;
            effect->edgeDirectedSharp = flag;
            effect->OnRenderImage(source, destination);
            const Picture picture = Read(destination);
            int changedFlat = 0;
            float softened = 0.0f;
            int onSteps = 0;
            for (int y = 4; y < kSide - 4; ++y)
                for (int x = 4; x < kSide - 4; ++x)
                {
                    const float got = picture[y * kSide + x][0];
                    const float was = staircase(x, y)[0];
                    if (std::abs(x - y) >= 3)
                        changedFlat += std::fabs(got - was) > 2.0f / 255.0f;
                    else if (x == y || x == y + 1)
                    {
                        softened += std::fabs(got - was);
                        ++onSteps;
                    }
                }
            EXPECT_EQ(changedFlat, 0);
            EXPECT_GT(softened / onSteps, 0.05f);
        }
}
// Grain of no strength leaves the picture as it was, drawn straight over it
// or through the smaller grain texture; with strength it moves the colours.
TEST_F(EffectPictureTest, GrainWithAMultiplierOfZeroKeepsThePicture)
{
    auto* grain = AddEffect<NoiseAndGrain>(NewEye());
    grain->noiseShader = Shader("ImageEffects-NoiseAndGrain.shader");
    grain->noiseTexture = Painted(64, 64,
                                  [](int x, int y) -> std::array<float, 4>
                                  {
                                      const float n = float((x * 37 + y * 91) % 64) / 63.0f;
                                      return {n, 1.0f - n, n * 0.5f, 1.0f};
                                  });
    grain->intensityMultiplier = 0.0f;
    for (float softness : {0.0f, 0.5f})
    {
        SCOPED_TRACE(softness);
        grain->softness = softness;
        grain->OnRenderImage(source, destination);
        ExpectPicture(Read(destination), Same);
    }
    grain->intensityMultiplier = 1.0f;
    grain->softness = 0.0f;
    grain->OnRenderImage(source, destination);
    const Picture grainy = Read(destination);
    int moved = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            moved += std::fabs(grainy[y * kSide + x][0] - SourceColor(x, y)[0]) > 4.0f / 255.0f;
    EXPECT_GT(moved, kSide * kSide / 4);
}

// The effects that read the camera's depth get it as a painted texture, with
// near 1 and far 10 (eye depth 1 / (1 - 0.9 d)).
class DepthPictureTest : public EffectPictureTest
{
protected:
    void SetUp() override
    {
        EffectPictureTest::SetUp();
        if (m_Device != nullptr)
            m_Device->GetBuiltinVector(kShaderVecZBufferParams) =
                Vector4f(-9.0f, 10.0f, -0.9f, 1.0f);
    }
    // The stored depth of an eye distance.
    static float Stored(float eye) { return (1.0f - 1.0f / eye) / 0.9f; }
    template <class Depth>
    TavixEngine::Texture2D* DepthTexture(Depth depth)
    {
        auto* texture = Painted(kSide, kSide,
                                [&](int x, int y) -> std::array<float, 4>
                                {
                                    const float d = depth(x, y);
                                    return {d, d, d, 1.0f};
                                });
        texture->set_filterMode(TavixEngine::FilterMode::Point);
        return texture;
    }
    PropertyName m_DepthName{"_CameraDepthTexture"};
};

// A step in depth, the left half at 3 and the right at 3.5, seen in
// perspective and orthographically: the far side darkens next to the step
// (where the near side rises over it), and every flat area away from the step
// keeps its colour.
TEST_F(DepthPictureTest, ObscuranceDarkensTheInnerCornerOfADepthStepAndKeepsFlatAreas)
{
    auto grey = [](int, int) -> std::array<float, 4> {
        return {0.5f, 0.5f, 0.5f, 1.0f};
    };
    Fill(source, grey);
    for (bool orthographic : {false, true})
    {
        SCOPED_TRACE(orthographic);
        GameObject& eye = NewEye();
        // The camera's pixels are the picture's.
        TavixEngine::ManagedOf<TavixEngine::Camera>(CameraOfEye(eye))
            ->set_targetTexture(destination);
        CameraOfEye(eye)->SetOrthographic(orthographic);
        // Orthographic depth is linear from the near plane (1) to the far one (10).
        m_Device->GetBuiltinVector(kShaderVecOrthoParams) =
            Vector4f(5.0f, 5.0f, 0.0f, orthographic ? 1.0f : 0.0f);
        m_Device->GetBuiltinVector(kShaderVecProjectionParams) = Vector4f(1.0f, 1.0f, 10.0f, 0.1f);
        auto stored = [&](float distance)
        { return orthographic ? (distance - 1.0f) / 9.0f : Stored(distance); };
        auto* ao = AddEffect<ScreenSpaceAmbientObscurance>(eye);
        ao->aoShader = Shader("ImageEffects-AmbientObscurance.shader");
        ao->radius = 1.0f;
        ao->intensity = 1.0f;
        ao->blurIterations = 0;
        ASSERT_TRUE(ao->PrepareResources());
        ao->aoMaterial->SetTexture(
            m_DepthName.Get(),
            DepthTexture([&](int x, int) { return stored(x < kSide / 2 ? 3.0f : 3.5f); }));
        ao->OnRenderImage(source, destination);
        const Picture picture = Read(destination);
        int changed = 0;
        float corner = 0.0f;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const float value = picture[y * kSide + x][0];
                const bool nearStep = x >= kSide / 2 - 1 && x < kSide / 2 + 16;
                if (!nearStep)
                    changed += std::fabs(value - 0.5f) > 2.0f / 255.0f;
                if (x == kSide / 2 + 1 && y == kSide / 2)
                    corner = value;
            }
        EXPECT_EQ(changed, 0);
        EXPECT_LT(corner, 0.45f);
    }
}

// The sun behind the camera adds no light, in either blend.
TEST_F(DepthPictureTest, SunShaftsFromASunBehindTheCameraKeepThePicture)
{
    GameObject& eye = NewEye();
    auto* shafts = AddEffect<SunShafts>(eye);
    shafts->sunShaftsShader = Shader("ImageEffects-SunShafts.shader");
    shafts->simpleClearShader = Shader("ImageEffects-SimpleClear.shader");
    GameObject& sun = NewGameObject("Sun");
    sun.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    shafts->sunTransform = TavixEngine::ManagedOf<TavixEngine::Transform>(sun.GetTransform());
    shafts->sunThreshold = Color{0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(shafts->PrepareResources());
    shafts->sunShaftsMaterial->SetTexture(m_DepthName.Get(),
                                          DepthTexture([](int, int) { return 1.0f; }));
    for (int32_t blend : {0, 1})
    {
        SCOPED_TRACE(blend);
        shafts->screenBlendMode = blend;
        shafts->OnRenderImage(source, destination);
        ExpectPicture(Read(destination), Same);
    }

    // In front of the camera the sky near the sun brightens.
    sun.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    shafts->OnRenderImage(source, destination);
    const Picture lit = Read(destination);
    EXPECT_GT(lit[40 * kSide + 40][0], SourceColor(40, 40)[0] + 0.05f);
}

// Within the sharp zone the older depth of field keeps the picture (its pass
// over the source runs through a copy); far behind it the square's edges
// blur.
TEST_F(DepthPictureTest, TheOldDepthOfFieldKeepsWhatIsInFocusAndBlursTheBackground)
{
    GameObject& eye = NewEye();
    auto* dof = AddEffect<DepthOfFieldDeprecated>(eye);
    dof->dofShader = Shader("ImageEffects-DepthOfFieldDeprecated.shader");
    dof->dofBlurShader = Shader("ImageEffects-DepthOfFieldDeprecatedBlur.shader");
    dof->focalSize = 1.0e6f;
    ASSERT_TRUE(dof->PrepareResources());
    dof->dofMaterial->SetTexture(m_DepthName.Get(), DepthTexture([](int, int) { return 0.9f; }));
    RenderTexture* original = NewTarget();
    TavixEngine::Graphics::Blit(source, original);
    dof->OnRenderImage(original, destination);
    ExpectPicture(Read(destination), Same);

    dof->focalSize = 0.0f;
    TavixEngine::Graphics::Blit(source, original);
    dof->OnRenderImage(original, destination);
    const Picture blurred = Read(destination);
    // Just outside the white square's corner the white spreads in.
    EXPECT_GT(blurred[14 * kSide + 14][2], SourceColor(14, 14)[2] + 0.05f);
    EXPECT_LT(blurred[30 * kSide + 30][2], 1.0f - 0.05f);
}

// A device at the OpenGL ES 3.1 level (on Mesa's 3.2 context) runs compute.
class DepthPictureES31Test : public DepthPictureTest
{
protected:
    DepthPictureES31Test() { m_Level = kGLContextLevelES31; }
};

// Splatting: a black picture with one bright pixel far behind the focal
// plane. The bright pixel appends its points (their count read back from the
// draw arguments the GPU filled) and they are drawn as the sprite, a disc
// around that pixel, over the blurred black. In high resolution the one
// point is drawn full size (pass 2), 2 x circle 1 x scale 1.2 x blur width 8
// = 19.2 pixels wide; at half resolution the bright pixel is a quarter of up
// to four half-size pixels, which splat above a low threshold, drawn half
// size (pass 1) and laid over the picture by their circle, 19.2 pixels wide
// again with blur width 4. Each frame appends its points afresh.
TEST_F(DepthPictureES31Test, BokehSplatsABrightDefocusedPixelIntoTheSpritesDisc)
{
    ASSERT_TRUE(GetGraphicsCaps().supportsComputeShaders);
    constexpr int kX = 40, kY = 24;
    auto bright = [](int x, int y) -> std::array<float, 4>
    {
        const float v = x == kX && y == kY ? 1.0f : 0.0f;
        return {v, v, v, 1.0f};
    };
    // The sprite: a white disc on black.
    constexpr int kSprite = 32;
    auto* disc = Painted(kSprite, kSprite,
                         [](int x, int y) -> std::array<float, 4>
                         {
                             const float dx = x + 0.5f - kSprite / 2, dy = y + 0.5f - kSprite / 2;
                             const float v =
                                 dx * dx + dy * dy < kSprite * kSprite / 4 ? 1.0f : 0.0f;
                             return {v, v, v, 1.0f};
                         });
    auto* dof = AddEffect<DepthOfField>(NewEye());
    dof->dofHdrShader = Shader("ImageEffects-DepthOfField.shader");
    dof->dx11BokehShader = Shader("ImageEffects-DepthOfFieldBokeh.shader");
    dof->dx11BokehTexture = disc;
    dof->blurType = 1;
    dof->focalSize = 0.0f;
    dof->aperture = 100.0f;
    ASSERT_TRUE(dof->PrepareResources());
    ASSERT_TRUE(dof->supportsCompute);
    ASSERT_NE(dof->dx11bokehMaterial, nullptr);
    dof->dofHdrMaterial->SetTexture(m_DepthName.Get(), DepthTexture([](int, int) { return 0.9f; }));
    RenderTexture* original = NewTarget();

    struct Case
    {
        bool highResolution;
        float threshold, maxBlurSize;
        int fewestPoints, mostPoints;
        float litWithin, lit;  // every pixel this near the centre is at least lit
        float darkBeyond;      // and every one this far black
    };
    const Case cases[] = {
        {true, 0.5f, 8.0f, 1, 1, 7.0f, 0.5f, 12.0f},
        {true, 0.5f, 8.0f, 1, 1, 7.0f, 0.5f, 12.0f},
        {false, 0.05f, 4.0f, 1, 4, 5.0f, 0.1f, 16.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.highResolution);
        dof->highResolution = c.highResolution;
        dof->dx11BokehThreshold = c.threshold;
        dof->maxBlurSize = c.maxBlurSize;
        Fill(original, bright);
        dof->OnRenderImage(original, destination);
        int32_t arguments[4] = {};
        m_Device->GetComputeBufferData(TavixEngine::DeviceBufferOf(dof->cbDrawArgs), arguments,
                                       sizeof(arguments));
        EXPECT_GE(arguments[0], c.fewestPoints);
        EXPECT_LE(arguments[0], c.mostPoints);
        EXPECT_EQ(arguments[1], 1);

        const Picture picture = Read(destination);
        int darkInside = 0, litOutside = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                const float dx = x - kX, dy = y - kY;
                const float distance = std::sqrt(dx * dx + dy * dy);
                const float value = picture[y * kSide + x][1];
                darkInside += distance < c.litWithin && value < c.lit;
                litOutside += distance > c.darkBeyond && value > 2.0f / 255.0f;
            }
        EXPECT_EQ(darkInside, 0);
        EXPECT_EQ(litOutside, 0);
        // A disc, not the point's square: the square's corners stay dark.
        EXPECT_LT(picture[(kY + 9) * kSide + kX + 9][1], 0.1f);
    }
}

// An OpenGL ES 3.0 device has no compute: the splatting falls back to the
// disc blur and makes no GPU buffer; in focus the picture stays as it was.
class DepthPictureES30Test : public DepthPictureTest
{
protected:
    DepthPictureES30Test() { m_Level = kGLContextLevelES30; }
};

TEST_F(DepthPictureES30Test, DepthOfFieldWithoutComputeBlursByDiscsAndMakesNoBuffer)
{
    ASSERT_FALSE(GetGraphicsCaps().supportsComputeShaders);
    auto* dof = AddEffect<DepthOfField>(NewEye());
    dof->dofHdrShader = Shader("ImageEffects-DepthOfField.shader");
    dof->dx11BokehShader = TavixEngine::ManagedOf<TavixEngine::Shader>(
        m_Shaders->Add(BuiltinShaderText("ImageEffects-DepthOfFieldBokeh.shader")));
    dof->blurType = 1;
    dof->focalSize = 2.0f;
    dof->aperture = 0.0f;
    ASSERT_TRUE(dof->PrepareResources());
    EXPECT_FALSE(dof->supportsCompute);
    EXPECT_EQ(dof->dx11bokehMaterial, nullptr);
    dof->dofHdrMaterial->SetTexture(m_DepthName.Get(), DepthTexture([](int, int) { return 0.9f; }));
    RenderTexture* original = NewTarget();
    TavixEngine::Graphics::Blit(source, original);
    dof->OnRenderImage(original, destination);
    ExpectPicture(Read(destination), Same);
    EXPECT_EQ(::ComputeBuffer::GetFirst(), nullptr);

    // Wide open, far behind the focal plane: the square's edges blur.
    dof->focalSize = 0.0f;
    dof->aperture = 100.0f;
    dof->maxBlurSize = 8.0f;
    TavixEngine::Graphics::Blit(source, original);
    dof->OnRenderImage(original, destination);
    const Picture blurred = Read(destination);
    EXPECT_GT(blurred[14 * kSide + 14][2], SourceColor(14, 14)[2] + 0.05f);
    EXPECT_EQ(::ComputeBuffer::GetFirst(), nullptr);
}

// The colours inverted, for a camera's filter.
const char* const kInvertShader = R"(Shader "Test/Invert" {
 Properties { _MainTex ("Texture", 2D) = "white" {} }
 SubShader { Pass { ZTest Always Cull Off ZWrite Off
  Program "vp" { SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0 "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out mediump vec2 vs_TEXCOORD0;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; vs_TEXCOORD0 = in_TEXCOORD0.xy; }
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
in mediump vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { vec4 c = texture(_MainTex, vs_TEXCOORD0); SV_Target0 = vec4(1.0 - c.rgb, c.a); }
#endif
" } }
  Program "fp" { SubProgram "gles3 " { "!!GLES3" } } } } })";

// A camera that renders the test picture (a quad filling its view, drawn
// with the copy shader) into the destination texture runs its filter script
// on the way: the destination holds the scene's colours inverted.
TEST_F(EffectPictureTest, ACamerasInvertingFilterScriptGivesTheScenesPictureInverted)
{
    const bool ownQueue = !IsJobQueueCreated();
    if (ownQueue)
        CreateJobQueue(1);
    // The scene: a 2 x 2 quad at the origin, the painted picture on it.
    auto* mesh = static_cast<::Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    m_Made.push_back(TavixEngine::ManagedOf<TavixEngine::Object>(mesh));
    const Vector3f vertices[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const Vector2f uvs[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(vertices, 4);
    mesh->SetUVChannel(0, uvs, 4);
    ASSERT_TRUE(mesh->SetTrianglesChecked(triangles, 6, 0));
    mesh->RecalculateBounds();
    auto* managedPicture = New<TavixEngine::Material>(Shader("Internal-BlitCopy.shader"));
    m_Made.push_back(managedPicture);
    auto* picture = TavixEngine::EngineOrNull<::Material>(managedPicture);
    ASSERT_NE(picture, nullptr);
    picture->SetTexture(FastPropertyName::NameToIndex("_MainTex"),
                        TavixEngine::EngineOrNull<::Texture>(Painted(kSide, kSide, SourceColor)));
    const char* components[] = {"Transform", "MeshFilter", "MeshRenderer"};
    GameObject& quad = CreateGameObjectWithHideFlags("Quad", true, 0, components, 3);
    m_GameObjects.push_back(quad.GetInstanceID());
    static_cast<MeshFilter*>(quad.QueryComponentExactClass(ClassID(MeshFilter)))
        ->SetSharedMesh(mesh);
    static_cast<MeshRenderer*>(quad.QueryComponentExactClass(ClassID(MeshRenderer)))
        ->SetMaterialAt(picture, 0);
    Renderer::UpdateDirtyRenderers();

    GameObject& eye = NewEye();
    eye.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    ::Camera& camera = *CameraOfEye(eye);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(1.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetTargetTexture(TavixEngine::EngineOrNull<::RenderTexture>(destination));
    ASSERT_NE(GetFrameStep(FrameStep::RenderCameras), nullptr);
    auto render = [&]
    {
        GetFrameStep(FrameStep::RenderCameras)();
        return Read(destination);
    };
    // Without the filter the camera draws the picture itself.
    ExpectPicture(render(), Same);

    auto* filter = AddEffect<MaterialFilter>(eye);
    filter->material = New<TavixEngine::Material>(
        TavixEngine::ManagedOf<TavixEngine::Shader>(m_Shaders->Add(kInvertShader)));
    m_Made.push_back(filter->material);
    ASSERT_EQ(camera.GetImageFilters().GetFilters().size(), 1u);
    ExpectPicture(render(),
                  [](std::array<float, 4> c, float, float) -> std::array<float, 4> {
                      return {1.0f - c[0], 1.0f - c[1], 1.0f - c[2], c[3]};
                  });
    if (ownQueue)
        DestroyJobQueue();
}
}  // namespace
}  // namespace EffectPictures
