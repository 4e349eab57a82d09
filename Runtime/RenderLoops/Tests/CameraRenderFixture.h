/*
 * Collects what happens in a render as strings in the shared s_Trace list. Device overrides add an
 * entry and then pass the call to the recording base, message handlers add the camera's messages,
 * and renderers and renderables add their draws. A test builds its scene through the fixture's
 * helpers, calls CullAndRender, which culls before it renders, and compares s_Trace or the
 * filtered list from Draws(). The trace, the pre-render hook and the draw-target switch are
 * globals, so the constructor resets them; the destructor unregisters scene objects and restores
 * the managers that were replaced.
 */
#pragma once
// The camera render tests' scene on a recording device: a device that traces
// viewports, matrices and clears, renderers and queue renderables that trace
// their draws, shaders of given light modes, and the fixture that makes them
// and destroys them again.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/IVRDevice.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/RenderLoops/RenderLoopDrawing.h"
#include "Runtime/RenderLoops/RenderLoops.h"
#include "Runtime/RenderLoops/Tests/TracingRenderer.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
std::vector<std::string> s_Trace;
// Run when the camera receives "OnPreRender".
std::function<void(Camera&)> s_OnPreRender;
// Draws name the render texture they draw into ("draw a @Camera DepthTexture").
bool s_TraceDrawTarget = false;

// The suffix is empty unless s_TraceDrawTarget is set, so entries such as "draw opaque" compare
// equal by default. With the switch on, no active texture reads as " @screen".
std::string DrawTarget()
{
    if (!s_TraceDrawTarget)
        return "";
    const RenderTexture* active = RenderTexture::GetActive();
    return active != nullptr ? std::string(" @") + active->GetName() : " @screen";
}

std::string Number(float value)
{
    return RecordingGfxDevice::FormatFloat(value).c_str();
}

class TraceDevice : public InstalledRecordingDevice
{
public:
    void BeginFrame() override
    {
        s_Trace.push_back("BeginFrame");
        RecordingGfxDevice::BeginFrame();
    }
    void SetViewport(const RectInt& rect) override
    {
        s_Trace.push_back("SetViewport " + std::to_string(rect.x) + " " + std::to_string(rect.y) +
                          " " + std::to_string(rect.width) + " " + std::to_string(rect.height));
        RecordingGfxDevice::SetViewport(rect);
    }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override
    {
        s_Trace.push_back("SetProjectionMatrix");
        RecordingGfxDevice::SetProjectionMatrix(matrix);
    }
    void SetViewMatrix(const Matrix4x4f& matrix) override
    {
        s_Trace.push_back("SetViewMatrix");
        RecordingGfxDevice::SetViewMatrix(matrix);
    }
    // The trace keeps just the flags and the red channel, so flags 7 with red 0.25 read "Clear 7
    // 0.25". Tests that need the other channels read lastClearColor, which holds the latest clear.
    void Clear(uint32_t flags, const ColorRGBA& color, float depth, int stencil) override
    {
        s_Trace.push_back("Clear " + std::to_string(flags) + " " + Number(color.r));
        lastClearColor = color;
        RecordingGfxDevice::Clear(flags, color, depth, stencil);
    }
    // The kind of device the loops see (kGfxRendererOpenGLES20 and so on).
    void SetRendererKind(int renderer) { m_Renderer = renderer; }

    ColorRGBA lastClearColor{0.0f, 0.0f, 0.0f, 0.0f};
};

// The camera's render messages go to the trace.
void TraceCameraMessage(Object*, int messageID, MessageData&)
{
    s_Trace.push_back(GetMessageHandler().GetMessageName(messageID));
}

void TracePreRender(Object* receiver, int messageID, MessageData& data)
{
    // The message is traced before the hook runs, so whatever the hook renders appears after
    // "OnPreRender". The cast below relies on this handler being registered for ClassID(Camera).
    TraceCameraMessage(receiver, messageID, data);
    if (s_OnPreRender)
        s_OnPreRender(*static_cast<Camera*>(receiver));
}

void RegisterCameraMessageTrace()
{
    // The initialiser of a static local runs on the first call only, so building a fixture for
    // each test does not register the handlers again. Resolving comes after all three
    // registrations.
    static const bool s_Registered = []
    {
        RegisterMessageHandler(ClassID(Camera), kOnPreCull, &TraceCameraMessage,
                               kMessageParameterNone);
        RegisterMessageHandler(ClassID(Camera), kOnPreRender, &TracePreRender,
                               kMessageParameterNone);
        RegisterMessageHandler(ClassID(Camera), kOnPostRender, &TraceCameraMessage,
                               kMessageParameterNone);
        ResolveMessageHandlers();
        return true;
    }();
    (void)s_Registered;
}

// A box of half-size 0.5 with material slots; draws into the trace.
class TestRenderer : public TracingRenderer
{
public:
    TestRenderer(std::string name, const Vector3f& center, std::vector<PPtr<Material>> materials)
        : TracingRenderer(s_Trace, std::move(name), center, std::move(materials))
    {
    }
    void Render(int subset, const ChannelAssigns& channels) override
    {
        TracingRenderer::Render(subset, channels);
        // The base call must come first: it adds the draw's entry, and the target suffix is then
        // appended to that last entry.
        s_Trace.back() += DrawTarget();
    }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns& channels) override
    {
        TracingRenderer::RenderBatch(batch, channels);
        s_Trace.back() += DrawTarget();
    }
};

// A queue renderable that draws into the trace.
class TraceRenderable : public Renderable
{
public:
    explicit TraceRenderable(std::string name) : m_Name(std::move(name)) {}
    void RenderRenderable(const CullResults&, ShaderGlobalState&) override
    {
        // The entry goes in before the callback, so device calls made by onRender follow the
        // renderable's name in the trace.
        s_Trace.push_back("renderable " + m_Name);
        if (onRender)
            onRender();
    }
    // Optional; when empty, the renderable only traces itself. It runs each time the renderable is
    // drawn.
    std::function<void()> onRender;

private:
    std::string m_Name;
};

const char* const kErrorShader = "Shader \"Hidden/Test Error\" { SubShader { Pass { } } }";

// A shader of one sub-shader with passes of the light modes given, in a queue.
std::string ShaderText(const std::string& name, const std::string& queue,
                       const std::vector<std::string>& modes)
{
    // Passes appear in the order of the modes: {"Vertex", "Always"} gives two passes, Vertex
    // first. The quotes and braces opened here are closed by the return below.
    std::string text =
        "Shader \"Test/" + name + "\" { SubShader { Tags { \"Queue\"=\"" + queue + "\" }";
    for (const std::string& mode : modes)
        text += " Pass { Tags { \"LightMode\"=\"" + mode + "\" } }";
    return text + " } }";
}

class CameraRenderTest : public CameraScene
{
protected:
    CameraRenderTest()
    {
        RegisterCameraMessageTrace();
        // The previous manager is read before the slot is overwritten, because the destructor has
        // to put it back.
        m_PreviousTime = GetManagerPtrFromContext(kTimeManagerSlot);
        m_Time = NewObjectOfClass<TimeManager>();
        SetManagerInContext(kTimeManagerSlot, m_Time);
        s_Trace.clear();
        s_OnPreRender = nullptr;
        s_TraceDrawTarget = false;
        // Viewport and screen values in the tests derive from this 200 x 100 window, as does the
        // aspect ratio of 2.
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 200.0f, 100.0f));
    }
    ~CameraRenderTest() override
    {
        // The hook may hold references to locals of the test body, which are gone by now.
        s_OnPreRender = nullptr;
        // Callbacks and renderers are unregistered while the objects still exist; their
        // unique_ptrs free them only after this body has run.
        for (TraceRenderable* renderable : m_Renderables)
            GetRenderRegistry().RemoveRenderCallback(renderable);
        RendererScene& scene = GetRendererScene();
        for (auto it = m_Renderers.rbegin(); it != m_Renderers.rend(); ++it)
            scene.RemoveRenderer((*it)->GetHandle());
        // Materials go after the renderers that use them have left the scene, the newest object
        // first.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        Material::ForgetSharedMaterials();
        // Null means UseQualitySettings was not called and the slot was left alone. Otherwise the
        // slot gets its old manager back before the replacement is destroyed, so it does not point
        // at a dead object.
        if (m_Quality != nullptr)
        {
            SetManagerInContext(kQualitySettingsSlot, m_PreviousQuality);
            DestroySingleObject(m_Quality);
        }
        SetManagerInContext(kTimeManagerSlot, m_PreviousTime);
        DestroySingleObject(m_Time);
        // Tests install a colour space function and leave it in place; clearing the entry here
        // keeps it from reaching the next test.
        g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    }

    Material* NewMaterial(const std::string& name, const std::string& queue,
                          const std::vector<std::string>& modes)
    {
        Material* material =
            Material::CreateMaterial(m_Scope.Add(ShaderText(name, queue, modes)), 0);
        // Listing the material here hands its destruction to the fixture; callers must not destroy
        // it themselves.
        m_Objects.push_back(material);
        return material;
    }
    Material* AlwaysMaterial(const std::string& name, int queue)
    {
        Material* material = NewMaterial(name, "Geometry", {"Always"});
        // The custom queue takes the place of the shader's Geometry tag, so a material can sit at
        // an exact number such as 2501.
        material->SetCustomRenderQueue(queue);
        return material;
    }

    TestRenderer& AddRenderer(const std::string& name, const Vector3f& center,
                              std::vector<Material*> materials)
    {
        std::vector<PPtr<Material>> slots;
        // A null material still takes up a slot, so the indices of the slots after it do not
        // shift.
        for (Material* material : materials)
            slots.push_back(PPtr<Material>(material));
        // Each renderer has its own allocation, so references returned earlier stay valid when the
        // vector grows.
        m_Renderers.push_back(std::make_unique<TestRenderer>(name, center, std::move(slots)));
        TestRenderer& renderer = *m_Renderers.back();
        renderer.SetSceneHandle(GetRendererScene().AddRenderer(renderer));
        return renderer;
    }
    TraceRenderable& AddRenderable(const std::string& name, int queue)
    {
        m_OwnedRenderables.push_back(std::make_unique<TraceRenderable>(name));
        m_Renderables.push_back(m_OwnedRenderables.back().get());
        // The registry is given a raw pointer, so the renderable must stay alive until the
        // destructor removes the callback.
        GetRenderRegistry().AddRenderCallback(m_Renderables.back(), queue);
        return *m_OwnedRenderables.back();
    }

    // The board's camera clearing to a solid colour.
    Camera& NewClearingCamera()
    {
        Camera& camera = NewBoardCamera();
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
        return camera;
    }

    static void CullAndRender(Camera& camera)
    {
        // The results are filled by Cull and read by Render, so the order is fixed. They are fresh
        // on each call, which lets a test change the camera and render again.
        CullResults results;
        camera.Cull(results);
        camera.Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
    }

    // The trace entries that name draws and renderables, in order.
    static std::vector<std::string> Draws()
    {
        std::vector<std::string> draws;
        // rfind with position 0 can match only at the start, which makes it a prefix test: "draw
        // a" is kept, "Clear 7 0.25" is dropped.
        for (const std::string& entry : s_Trace)
            if (entry.rfind("draw", 0) == 0 || entry.rfind("batch", 0) == 0 ||
                entry.rfind("renderable", 0) == 0)
                draws.push_back(entry);
        return draws;
    }

    // Call it at most once per test, since a second call would record the first replacement as the
    // previous manager. The returned reference points into m_Quality and ends with it.
    QualitySetting& UseQualitySettings()
    {
        m_PreviousQuality = GetManagerPtrFromContext(kQualitySettingsSlot);
        m_Quality = NewObjectOfClass<QualitySettings>();
        m_Quality->Reset();
        SetManagerInContext(kQualitySettingsSlot, m_Quality);
        return m_Quality->m_QualitySettings[size_t(m_Quality->m_CurrentQuality)];
    }

    // Members are destroyed in reverse order, so renderers and renderables go before the shader
    // scope, the caps and, last, the device.
    TraceDevice device;
    GraphicsCapsScope m_Caps;
    ShaderAssetScope m_Scope{kErrorShader};
    std::vector<Object*> m_Objects;
    std::vector<std::unique_ptr<TestRenderer>> m_Renderers;
    std::vector<std::unique_ptr<TraceRenderable>> m_OwnedRenderables;
    std::vector<TraceRenderable*> m_Renderables;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    QualitySettings* m_Quality = nullptr;
    Object* m_PreviousQuality = nullptr;
};

// A command buffer that clears the colour to red.
[[maybe_unused]] RenderingCommandBuffer* ClearBuffer(const char* name, float red)
{
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create(name);
    dynamic_array<uint8_t, 16>& stream = buffer->GetStream();
    // The code fills bytes 0 to 3, the four colour floats 4 to 19 and the flags 20 to 23; the last
    // eight bytes stay zero.
    stream.resize_initialized(32, 0);
    const int32_t code = kRenderCommandClearRenderTarget;
    const float color[4] = {red, 0.0f, 0.0f, 1.0f};
    const int32_t flags = kGfxClearColor;
    std::memcpy(stream.data(), &code, 4);
    std::memcpy(stream.data() + 4, color, 16);
    std::memcpy(stream.data() + 20, &flags, 4);
    return buffer;
}
}  // namespace
