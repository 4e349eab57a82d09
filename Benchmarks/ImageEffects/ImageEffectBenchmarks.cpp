// One frame of each single-pass image effect, of the adaptive tonemapping, the
// high-quality bloom, the camera motion blur's reconstruction and the
// high-resolution disc blur,
// on a 720 x 1280 picture, on the
// headless OpenGL ES device (llvmpipe), with the GPU's work finished in each
// iteration, beside one full-screen copy without a material in the same run.
// The counter "new_temporaries" is the pool's textures made after the first
// frame (0: every temporary request of a later frame is a pool hit).

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/GLES/BenchmarkDevice.h"
#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Game/ImageEffects/BloomEffects.h"
#include "Game/ImageEffects/CameraEffects.h"
#include "Game/ImageEffects/CameraMotionBlur.h"
#include "Game/ImageEffects/DepthOfFieldEffects.h"
#include "Game/ImageEffects/ScreenEffects.h"
#include "Game/ImageEffects/Tonemapping.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Graphics.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"

namespace
{
using namespace Game::ImageEffects;
using TavixEngine::RenderTexture;

// Measures effects by calling their OnRenderImage directly on a fixed pair of textures, without
// rendering through a camera. EffectBench holds the environment: Open must succeed before anything
// else is used, Add and Shader then prepare an effect, and Run draws one untimed frame before the
// timed ones. RunEffect ties these steps together, and the macro below it turns a name, an effect
// class and some set-up statements into a registered benchmark compared with the plain copy. The
// destructor takes the environment down in an order that respects what depends on what.
constexpr int32_t kWidth = 720;
constexpr int32_t kHeight = 1280;

// The device, the script world, a camera's game object, the built-in
// shaders, and the frame's source and destination.
class EffectBench
{
public:
    // Returns false when the device cannot be opened, before anything else has been made. The
    // caller must then return without calling Run, since the source, destination and camera object
    // are still null.
    bool Open(benchmark::State& state)
    {
        if (!m_Device.Open(state))
            return false;
        BuildScriptWorld("Game.ImageEffects.dll");
        m_Managers = std::make_unique<BenchmarkFrameManagers>();
        m_Shaders = std::make_unique<ShaderAssetScope>(
            BuiltinShaderText("Internal-ErrorShader.shader").c_str());
        // The copy shader has to be added before the Blit at the end of Open, which draws without
        // a material of its own and so goes through the built-in copy.
        m_Shaders->Add(BuiltinShaderText("Internal-BlitCopy.shader"));
        const char* components[] = {"Transform", "Camera"};
        m_Eye = &CreateGameObjectWithHideFlags("Eye", true, 0, components, 2);
        // This device frame stays open until the destructor ends it, so all iterations of a
        // benchmark run inside a single BeginFrame and EndFrame pair.
        m_Device.device->BeginFrame();
        source = New<RenderTexture>(kWidth, kHeight, 24);
        destination = New<RenderTexture>(kWidth, kHeight, 0);
        // Fills the source with white, so the effects read defined contents instead of whatever a
        // new texture holds.
        TavixEngine::Graphics::Blit(TavixEngine::Texture2D::get_whiteTexture(), source);
        return true;
    }
    ~EffectBench()
    {
        // Without a device there is no frame to end and Open has made nothing that needs undoing.
        if (m_Device.device == nullptr)
            return;
        // The active target is cleared first, so that neither texture is still bound for drawing
        // when it is destroyed below.
        RenderTexture::set_active(nullptr);
        m_Device.device->EndFrame();
        // The effects are components of this object and go with it, before the textures, pool and
        // shaders they work with.
        if (m_Eye != nullptr)
            DestroyObjectImmediate(m_Eye);
        for (RenderTexture* texture : {source, destination})
            if (Alive(texture))
                TavixEngine::Object::DestroyImmediate(texture);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->DestroyAllTextures();
        // The cached copy material uses a shader held by m_Shaders, so it is dropped before that
        // scope is released. The managers follow, and m_Device, declared first among the members,
        // is destroyed last.
        ForgetBlitCopyMaterial();
        m_Shaders.reset();
        m_Managers.reset();
    }
    TavixEngine::Shader* Shader(const char* file)
    {
        return TavixEngine::ManagedOf<TavixEngine::Shader>(m_Shaders->Add(BuiltinShaderText(file)));
    }
    // Creates the script component on the camera object and returns its managed instance. T must
    // be a script class that provides GetScriptingClassStatic.
    template <class T>
    T* Add()
    {
        EngineString error;
        Component* added = AddComponentWithoutChecks(*m_Eye, ClassID(MonoBehaviour),
                                                     T::GetScriptingClassStatic(), nullptr, &error);
        // Goes from the native component to its managed object and then to T. These casts check
        // nothing at run time; they hold because the component was created from T's own scripting
        // class.
        return static_cast<T*>(
            static_cast<System::Object*>(static_cast<MonoBehaviour*>(added)->GetInstance()));
    }
    // Frames of draw until the GPU is done, after one frame that makes the
    // materials and the pool's textures.
    void Run(benchmark::State& state, const std::function<void()>& frame)
    {
        frame();
        // Drains the work of the untimed frame, which would otherwise be charged to the first
        // timed iteration.
        glFinish();
        // Looked up after the first frame, because a pool may not exist before something has asked
        // for a temporary. If there still is none, the counter is reported as 0.
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        const int32_t made = pool != nullptr ? pool->GetCreatedCount() : 0;
        for (auto _ : state)
        {
            frame();
            // Waits for the GPU in each iteration; without it the loop would mostly measure how
            // fast commands are submitted.
            glFinish();
        }
        // A total over all timed frames, not an average. With 3 textures made by the first frame
        // and 5 at the end, it reports 2.
        state.counters["new_temporaries"] =
            pool != nullptr ? double(pool->GetCreatedCount() - made) : 0.0;
    }

    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;

private:
    BenchmarkDevice m_Device;
    std::unique_ptr<BenchmarkFrameManagers> m_Managers;
    std::unique_ptr<ShaderAssetScope> m_Shaders;
    GameObject* m_Eye = nullptr;
};

// The baseline: one full-screen copy through the built-in copy material.
void BM_ImageEffect_Copy(benchmark::State& state)
{
    EffectBench bench;
    if (!bench.Open(state))
        return;
    bench.Run(state, [&] { TavixEngine::Graphics::Blit(bench.source, bench.destination); });
}
BENCHMARK(BM_ImageEffect_Copy)->Unit(benchmark::kMillisecond);

// T cannot be deduced from a lambda passed as a std::function, so callers name it. setUp runs
// before the first OnRenderImage, because the shaders must be assigned by the time the effect
// makes its materials.
template <class T>
void RunEffect(benchmark::State& state, const std::function<void(EffectBench&, T*)>& setUp)
{
    EffectBench bench;
    if (!bench.Open(state))
        return;
    T* effect = bench.Add<T>();
    setUp(bench, effect);
    bench.Run(state, [&] { effect->OnRenderImage(bench.source, bench.destination); });
}

// Name forms the function name and the compared string, so it must be unique, while Type may
// appear under several names. The trailing arguments are variadic, so the set-up may hold several
// statements, and commas in them do no harm. For example, Twirl yields BM_ImageEffect_Twirl,
// registered and compared with BM_ImageEffect_Copy.
#define TAVIX_EFFECT_BENCHMARK(Name, Type, ...)                                                    \
    void BM_ImageEffect_##Name(benchmark::State& state)                                            \
    {                                                                                              \
        RunEffect<Type>(state, [](EffectBench& bench, Type* effect) { __VA_ARGS__; });             \
    }                                                                                              \
    BENCHMARK(BM_ImageEffect_##Name)->Unit(benchmark::kMillisecond);                               \
    TAVIX_BENCHMARK_COMPARE("BM_ImageEffect_" #Name, "BM_ImageEffect_Copy")

TAVIX_EFFECT_BENCHMARK(
    EdgeDetection, EdgeDetection,
    effect->edgeDetectShader = bench.Shader("ImageEffects-EdgeDetection.shader"));
TAVIX_EFFECT_BENCHMARK(Fisheye, Fisheye,
                       effect->fishEyeShader = bench.Shader("ImageEffects-Fisheye.shader"));
TAVIX_EFFECT_BENCHMARK(Twirl, Twirl, effect->shader = bench.Shader("ImageEffects-Twirl.shader"));
TAVIX_EFFECT_BENCHMARK(Vortex, Vortex, effect->shader = bench.Shader("ImageEffects-Vortex.shader"));
TAVIX_EFFECT_BENCHMARK(GlobalFog, GlobalFog,
                       effect->fogShader = bench.Shader("ImageEffects-GlobalFog.shader"));
TAVIX_EFFECT_BENCHMARK(Grayscale, Grayscale,
                       effect->shader = bench.Shader("ImageEffects-Grayscale.shader"));
TAVIX_EFFECT_BENCHMARK(SepiaTone, SepiaTone,
                       effect->shader = bench.Shader("ImageEffects-Sepia.shader"));
TAVIX_EFFECT_BENCHMARK(ScreenOverlay, ScreenOverlay,
                       effect->overlayShader = bench.Shader("ImageEffects-ScreenOverlay.shader"));
TAVIX_EFFECT_BENCHMARK(MotionBlur, MotionBlur,
                       effect->shader = bench.Shader("ImageEffects-MotionBlur.shader"));
TAVIX_EFFECT_BENCHMARK(TiltShift, TiltShift,
                       effect->tiltShiftShader = bench.Shader("ImageEffects-TiltShift.shader"));
// Same class and shader as the entry above; only downsample differs, so the gap between the two
// results is the effect of that setting.
TAVIX_EFFECT_BENCHMARK(TiltShiftHalfSize, TiltShift,
                       effect->tiltShiftShader = bench.Shader("ImageEffects-TiltShift.shader");
                       effect->downsample = 1);
TAVIX_EFFECT_BENCHMARK(
    VignetteAndChromaticAberration, VignetteAndChromaticAberration,
    effect->vignetteShader = bench.Shader("ImageEffects-Vignette.shader");
    effect->separableBlurShader = bench.Shader("ImageEffects-SeparableBlur.shader");
    effect->chromAberrationShader = bench.Shader("ImageEffects-ChromaticAberration.shader"));
// Differs from the entry above only in blur = 1.0f, which makes the cost of that setting visible.
// All three shaders are assigned in both.
TAVIX_EFFECT_BENCHMARK(
    VignetteWithBlur, VignetteAndChromaticAberration,
    effect->vignetteShader = bench.Shader("ImageEffects-Vignette.shader");
    effect->separableBlurShader = bench.Shader("ImageEffects-SeparableBlur.shader");
    effect->chromAberrationShader = bench.Shader("ImageEffects-ChromaticAberration.shader");
    effect->blur = 1.0f);
TAVIX_EFFECT_BENCHMARK(TonemappingAdaptive, Tonemapping,
                       effect->tonemapper = bench.Shader("ImageEffects-Tonemapping.shader");
                       effect->type = 6);
// The last two values are part of what is measured: changing either makes new results incomparable
// with older ones.
TAVIX_EFFECT_BENCHMARK(
    BloomHighQuality, Bloom,
    effect->screenBlendShader = bench.Shader("ImageEffects-BloomScreenBlend.shader");
    effect->lensFlareShader = bench.Shader("ImageEffects-LensFlares.shader");
    effect->blurAndFlaresShader = bench.Shader("ImageEffects-BloomBlurAndFlares.shader");
    effect->brightPassShader = bench.Shader("ImageEffects-BloomBrightPass.shader");
    effect->quality = 1; effect->bloomBlurIterations = 2);
// The reconstruction runs the velocity, tile and neighbour passes before the
// blur, from the camera's depth texture (none here: the far plane).
TAVIX_EFFECT_BENCHMARK(CameraMotionBlurReconstruction, CameraMotionBlur,
                       effect->shader = bench.Shader("ImageEffects-CameraMotionBlur.shader");
                       effect->filterType = 2);
TAVIX_EFFECT_BENCHMARK(DepthOfFieldDiscHighResolution, DepthOfField,
                       effect->dofHdrShader = bench.Shader("ImageEffects-DepthOfField.shader");
                       effect->highResolution = true);
}  // namespace
