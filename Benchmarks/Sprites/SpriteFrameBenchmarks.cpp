// A frame of 2,000 sprites on the GLES device (Mesa) headless: the renderer
// update, the camera's cull and forward render loop, and the sprite renderers'
// vertices written on the CPU into dynamic batches; for one atlas and for two
// textures alternating sprite by sprite. Beside it, a hand-written GL loop
// draws the same 2,000 quads (placed on the CPU, one streamed vertex buffer,
// one draw per texture run). Counters: draws per frame; the engine's must be,
// per texture run, the run's length divided by 341 rounded up. Both warm up
// untimed first: the software renderer's first frames of a context run many
// times slower than its steady state (its scene memory is still growing).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "Benchmarks/BenchmarkCompare.h"
#include "Benchmarks/Core/BenchmarkClasses.h"
#include "Benchmarks/GLES/BenchmarkDevice.h"
#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
constexpr int kSprites = 2000;
constexpr int kColumns = 50;
constexpr float kSpacing = 0.4f;
constexpr int kDisplayWidth = BenchmarkDevice::kDisplayWidth;
constexpr int kDisplayHeight = BenchmarkDevice::kDisplayHeight;

// 2,000 sprites of 16 x 16 pixels at 100 pixels per unit in a 50 x 40 grid.
Vector3f SpritePosition(int i)
{
    return Vector3f(float(i % kColumns) * kSpacing - 10.0f, float(i / kColumns) * kSpacing - 8.0f,
                    0.0f);
}

Texture2D* NewTexture(uint8_t shade)
{
    auto* texture = static_cast<Texture2D*>(
        CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
    texture->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 0);
    std::memset(texture->GetPixelData()->GetData(), shade, 16 * 16 * 4);
    texture->Apply();
    return texture;
}

// Frames drawn before the timed ones: at least two seconds' worth.
template <class DrawFrame>
void WarmUp(DrawFrame drawFrame)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do
        drawFrame();
    while (std::chrono::steady_clock::now() < end);
}

struct SpriteFrameScene
{
    bool Create(benchmark::State& state, int textureCount)
    {
        if (!bench.Open(state))
            return false;
        EnsureClassesRegistered();
        shaders = std::make_unique<ShaderAssetScope>(
            BuiltinShaderText("Internal-ErrorShader.shader").c_str());
        CreateJobQueue(2);
        previousTime = GetManagerPtrFromContext(kTimeManagerSlot);
        time = NewObjectOfClass<TimeManager>();
        SetManagerInContext(kTimeManagerSlot, time);
        GetRenderRegistry().SetWindowRect(
            Rectf(0.0f, 0.0f, float(kDisplayWidth), float(kDisplayHeight)));
        material =
            Material::CreateMaterial(shaders->Add(BuiltinShaderText("Sprites-Default.shader")), 0);
        for (int t = 0; t < textureCount; ++t)
        {
            textures.push_back(NewTexture(uint8_t(100 + 50 * t)));
            auto* sprite = static_cast<Sprite*>(
                CreateObjectFromClassID(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
            sprite->Initialize(textures.back(), Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 0,
                               kSpriteMeshTypeFullRect, Vector4f(0, 0, 0, 0), 100.0f);
            sprite->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
            sprites.push_back(sprite);
        }
        const char* cameraComponents[] = {"Transform", "Camera"};
        GameObject& cameraObject =
            CreateGameObjectWithHideFlags("Camera", true, 0, cameraComponents, 2);
        objects.push_back(&cameraObject);
        cameraObject.GetTransform()->SetPosition(Vector3f(0, 0, -10));
        camera = static_cast<Camera*>(cameraObject.QueryComponentExactClass(ClassID(Camera)));
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(10.0f);
        camera->SetClearFlags(kCameraClearSolidColor);
        const char* components[] = {"Transform", "SpriteRenderer"};
        for (int i = 0; i < kSprites; ++i)
        {
            GameObject& gameObject =
                CreateGameObjectWithHideFlags("Sprite", true, 0, components, 2);
            objects.push_back(&gameObject);
            gameObject.GetTransform()->SetPosition(SpritePosition(i));
            auto& renderer = *static_cast<SpriteRenderer*>(
                gameObject.QueryComponentExactClass(ClassID(SpriteRenderer)));
            renderer.SetMaterialCount(1);
            renderer.SetMaterialAt(PPtr<Material>(material), 0);
            renderer.SetSprite(PPtr<Sprite>(sprites[size_t(i % textureCount)]));
        }
        Renderer::UpdateDirtyRenderers();
        return true;
    }

    // One frame: the renderer update, the cull and the render; answers the draws.
    uint32_t Frame()
    {
        GfxDevice& device = *bench.device;
        device.BeginFrame();
        device.ResetFrameStats();
        Renderer::UpdateDirtyRenderers();
        CullResults results;
        camera->Cull(results);
        camera->Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
        const uint32_t draws = device.GetFrameStats().drawCalls;
        device.EndFrame();
        return draws;
    }

    ~SpriteFrameScene()
    {
        if (bench.device == nullptr)
            return;
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            DestroyObjectImmediate(*it);
        Renderer::UpdateDirtyRenderers();
        for (Sprite* sprite : sprites)
            DestroySingleObject(sprite);
        for (Texture2D* texture : textures)
            DestroySingleObject(texture);
        if (material != nullptr)
            DestroySingleObject(material);
        Material::ForgetSharedMaterials();
        shaders.reset();
        SetManagerInContext(kTimeManagerSlot, previousTime);
        DestroySingleObject(time);
        DestroyJobQueue();
    }

    BenchmarkDevice bench;
    std::unique_ptr<ShaderAssetScope> shaders;
    TimeManager* time = nullptr;
    Object* previousTime = nullptr;
    Material* material = nullptr;
    Camera* camera = nullptr;
    std::vector<Texture2D*> textures;
    std::vector<Sprite*> sprites;
    std::vector<Object*> objects;
};

void BM_SpriteFrame(benchmark::State& state)
{
    SpriteFrameScene scene;
    if (!scene.Create(state, int(state.range(0))))
        return;
    uint32_t draws = 0;
    WarmUp([&] { scene.Frame(); });
    for (auto _ : state)
        draws = scene.Frame();
    scene.bench.device->GL().gl.glFinish();
    state.counters["draws"] = double(draws);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteFrame)->Arg(1)->Arg(2);

// The same quads by hand: one program, one streamed vertex buffer written on
// the CPU each frame, one draw per run of sprites of one texture.
struct PlainVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};

GLuint CompileProgram()
{
    const char* vertex = "#version 300 es\nin highp vec4 position;\nin lowp vec4 color;\n"
                         "in mediump vec2 uv;\nuniform highp mat4 mvp;\nout lowp vec4 vColor;\n"
                         "out mediump vec2 vUV;\nvoid main() { gl_Position = mvp * position; "
                         "vColor = color; vUV = uv; }\n";
    const char* fragment =
        "#version 300 es\nprecision mediump float;\nuniform lowp sampler2D tex;\n"
        "in lowp vec4 vColor;\nin mediump vec2 vUV;\nout mediump vec4 outColor;\n"
        "void main() { outColor = texture(tex, vUV) * vColor; }\n";
    GLuint program = glCreateProgram();
    for (auto [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}})
    {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "position");
    glBindAttribLocation(program, 1, "color");
    glBindAttribLocation(program, 2, "uv");
    glLinkProgram(program);
    return program;
}

void BM_HandWrittenGL_SpriteFrame(benchmark::State& state)
{
    SpriteFrameScene scene;
    const int textureCount = int(state.range(0));
    if (!scene.Create(state, textureCount))
        return;
    const GLuint program = CompileProgram();
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    std::vector<uint16_t> indices;
    for (int i = 0; i < kSprites; ++i)
        for (uint16_t corner : {0, 1, 2, 2, 1, 3})
            indices.push_back(uint16_t(i * 4 + corner));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(),
                 GL_STATIC_DRAW);
    GLuint textures[2];
    for (int t = 0; t < textureCount; ++t)
        textures[t] = GLuint(
            scene.bench.device->GetNativeTextureID(scene.textures[size_t(t)]->GetTextureID()));
    std::vector<PlainVertex> vertices(kSprites * 4);
    const float half = 0.08f;
    // The camera's projection: orthographic size 10 on the 2:1 display, so the
    // same quads are on screen as in the engine's frame.
    float mvp[16] = {0.1f / 2.0f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, -0.01f, 0, 0, 0, 0, 1};
    uint32_t draws = 0;
    auto frame = [&]
    {
        // The camera's viewport (the whole 8 x 4 display: without it the
        // context's viewport is empty and the driver draws nothing), its clear
        // and the sprite shader's blending.
        glViewport(0, 0, kDisplayWidth, kDisplayHeight);
        glClearColor(0.19f, 0.3f, 0.47f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Each quad placed on the CPU, as the engine's batches are.
        for (int i = 0; i < kSprites; ++i)
        {
            const Vector3f p = SpritePosition(i);
            PlainVertex* v = &vertices[size_t(i) * 4];
            v[0] = {p.x - half, p.y + half, p.z, 0xFFFFFFFFu, 0, 1};
            v[1] = {p.x + half, p.y + half, p.z, 0xFFFFFFFFu, 1, 1};
            v[2] = {p.x - half, p.y - half, p.z, 0xFFFFFFFFu, 0, 0};
            v[3] = {p.x + half, p.y - half, p.z, 0xFFFFFFFFu, 1, 0};
        }
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "mvp"), 1, GL_FALSE, mvp);
        // The buffer orphaned, then filled: on Mesa steadily faster than handing
        // the data to glBufferData itself (whose frames often run 40% slower
        // faulting pages in), and faster than filling the buffer in use.
        const GLsizeiptr vertexBytes = GLsizeiptr(vertices.size() * sizeof(PlainVertex));
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, vertices.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PlainVertex), nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PlainVertex),
                              reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PlainVertex),
                              reinterpret_cast<void*>(16));
        draws = 0;
        // Runs of one texture: the whole frame with one atlas, one sprite each when alternating;
        // each run draws the first quads' indices from its own first vertex (faster on
        // Mesa than offsets into the index list).
        const int run = textureCount == 1 ? kSprites : 1;
        for (int first = 0; first < kSprites; first += run)
        {
            glBindTexture(GL_TEXTURE_2D, textures[(first / run) % textureCount]);
            glDrawElementsBaseVertex(GL_TRIANGLES, run * 6, GL_UNSIGNED_SHORT, nullptr, first * 4);
            ++draws;
        }
    };
    WarmUp(frame);
    for (auto _ : state)
        frame();
    glFinish();
    glDisable(GL_BLEND);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glDeleteProgram(program);
    glUseProgram(0);
    scene.bench.device->InvalidateState();
    state.counters["draws"] = double(draws);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_HandWrittenGL_SpriteFrame)->Arg(1)->Arg(2);

TAVIX_BENCHMARK_COMPARE("BM_SpriteFrame/1", "BM_HandWrittenGL_SpriteFrame/1");
TAVIX_BENCHMARK_COMPARE("BM_SpriteFrame/2", "BM_HandWrittenGL_SpriteFrame/2");
}  // namespace
