#pragma once
// A UI scene for the graphics tests: canvases and UI objects made by name,
// raw images and test graphics on them, the built-in UI shader and textures,
// and a render step that runs the rebuild pass and lets every canvas collect
// and number what it draws.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/CanvasRenderer.h"
#include "ScriptInterface/UI/Graphic.h"
#include "ScriptInterface/UI/MaskableGraphic.h"
#include "ScriptInterface/UI/RawImage.h"
#include "ScriptInterface/UI/Tests/World/LayoutFixture.h"

class GfxDevice;

namespace GraphicScripts
{
using namespace TavixEngine::UI;

// A graphic that draws the base quad.
class TestGraphic : public MaskableGraphic
{
    TAVIX_MANAGED_CLASS(TestGraphic, MaskableGraphic)
};

#define SWAP_MATERIAL_MEMBERS(X)                                                                   \
    X(Interface, MaterialModifier)                                                                 \
    X(Field, TavixEngine::Material*, replacement, kScriptingFieldPublic)                           \
    X(Field, TavixEngine::Material*, received, kScriptingFieldPublic)

// Answers its replacement and remembers what it was given.
class SwapMaterial : public TavixEngine::MonoBehaviour, public MaterialModifier
{
    TAVIX_MANAGED_CLASS(SwapMaterial, TavixEngine::MonoBehaviour)

    TavixEngine::Material* GetModifiedMaterial(TavixEngine::Material* baseMaterial) override
    {
        received = baseMaterial;
        return replacement;
    }

    TAVIX_MANAGED_MEMBERS(SWAP_MATERIAL_MEMBERS)
};

#define COUNT_VERTICES_MEMBERS(X)                                                                  \
    X(Interface, VertexModifier)                                                                   \
    X(Field, int32_t, calls, kScriptingFieldPublic)                                                \
    X(Field, int32_t, lastCount, kScriptingFieldPublic)

// Counts its calls and the vertices it was given.
class CountVertices : public TavixEngine::MonoBehaviour, public VertexModifier
{
    TAVIX_MANAGED_CLASS(CountVertices, TavixEngine::MonoBehaviour)

    void ModifyVertices(VertexList* verts) override
    {
        ++calls;
        lastCount = verts->get_Count();
    }

    TAVIX_MANAGED_MEMBERS(COUNT_VERTICES_MEMBERS)
};

#define GROW_AND_ADD_COUNTER_MEMBERS(X)                                                            \
    X(Interface, VertexModifier)                                                                   \
    X(Field, CountVertices*, added, kScriptingFieldPublic)

// Appends a copy of the first quad and, on its first call, adds a
// CountVertices to its object (which the running rebuild does not call).
class GrowAndAddCounter : public TavixEngine::MonoBehaviour, public VertexModifier
{
    TAVIX_MANAGED_CLASS(GrowAndAddCounter, TavixEngine::MonoBehaviour)

    void ModifyVertices(VertexList* verts) override;

    TAVIX_MANAGED_MEMBERS(GROW_AND_ADD_COUNTER_MEMBERS)
};

#define SWITCH_FILTER_MEMBERS(X)                                                                   \
    X(Interface, TavixEngine::RaycastFilter)                                                       \
    X(Field, bool, accept, kScriptingFieldPublic)

// Accepts raycasts while told to.
class SwitchFilter : public TavixEngine::MonoBehaviour, public TavixEngine::RaycastFilter
{
    TAVIX_MANAGED_CLASS(SwitchFilter, TavixEngine::MonoBehaviour)

    bool IsRaycastLocationValid(TavixEngine::Vector2, TavixEngine::Camera*) override
    {
        return accept;
    }

    TAVIX_MANAGED_MEMBERS(SWITCH_FILTER_MEMBERS)
};
}  // namespace GraphicScripts

// Builds UI scenes for a test fixture: the screen, the built-in textures and
// UI shader while it is set up, canvases, UI rects and graphics made by name
// (their game objects listed for the fixture to destroy).
class GraphicScene
{
public:
    using RectTransform = TavixEngine::RectTransform;
    using Graphic = TavixEngine::UI::Graphic;
    using RawImage = TavixEngine::UI::RawImage;
    static constexpr float kScreenWidth = 640.0f;
    static constexpr float kScreenHeight = 960.0f;

    explicit GraphicScene(std::vector<int>& gameObjects) : m_SceneObjects(gameObjects) {}

    // On the device in use, else on a test device that draws nothing.
    void SetUpScene();
    // After the scene's objects are gone; nothing when it was never set up.
    void TearDownScene();

    // A canvas of that render mode on a rect at the origin.
    ::Canvas& NewCanvas(const char* name, int mode = kCanvasScreenSpaceOverlay,
                        RectTransform* parent = nullptr);
    static RectTransform* RectOf(::Component& component);
    // A rect with a canvas renderer, width by height at (x, y) from the
    // parent's lower left, anchored and pivoted there.
    RectTransform* NewUIRect(const char* name, RectTransform* parent, float x, float y, float width,
                             float height);
    // A rect without a renderer.
    RectTransform* NewPlainRect(const char* name, RectTransform* parent = nullptr);
    RawImage* NewRawImage(const char* name, RectTransform* parent, float x, float y, float width,
                          float height);
    // A script component of that class.
    template <typename T>
    static T* AddTo(RectTransform* rect)
    {
        return static_cast<T*>(AddScript(rect, T::GetScriptingClassStatic()));
    }
    // An engine component of that class added to the rect's object.
    static ::Component& AddEngine(RectTransform* rect, int classID);
    // The rebuild pass, then every listed canvas collects, numbers and batches.
    static void Render();
    static ::CanvasRenderer& EngineRenderer(Graphic* graphic);
    static bool Queued(Graphic* graphic);
    // A new material on the named shader of the scene, destroyed with it.
    TavixEngine::Material* NewMaterial(const char* shaderName);
    // A new readable ARGB32 texture of that size, destroyed with the scene.
    TavixEngine::Texture2D* NewTexture(int width, int height);
    // A readable texture whose texel (x, y) has the colour the function gives.
    TavixEngine::Texture2D*
    PaintedTexture(int width, int height, const std::function<TavixEngine::Color(int, int)>& paint);
    // A rectangle sprite of the texture, pivot in its middle, destroyed with
    // the scene before the texture.
    TavixEngine::Sprite* NewSprite(TavixEngine::Texture2D* texture, TavixEngine::Rect rect,
                                   TavixEngine::Vector4 border = TavixEngine::Vector4{0, 0, 0, 0},
                                   float pixelsPerUnit = 100.0f);

private:
    static System::Object* AddScript(RectTransform* rect, ScriptingClassPtr klass);

    std::vector<int>& m_SceneObjects;
    std::vector<int> m_Assets;  // destroyed after the fixture's game objects, newest first
    ShaderAssetScope* m_Shaders = nullptr;
    GraphicsCapsScope* m_Caps = nullptr;
    GfxDevice* m_TestDevice = nullptr;
};

class GraphicTest : public LayoutTest, public GraphicScene
{
protected:
    using RectTransform = GraphicScene::RectTransform;

    GraphicTest() : GraphicScene(m_GameObjects) {}
    void SetUp() override;
    void TearDown() override;

    // A frame of the player loop's script passes (coroutines, deferred destroys).
    void ScriptFrame(double seconds = 0.02) { ScriptComponentTest::Frame(seconds); }
};
