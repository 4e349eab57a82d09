/*
 * Builds and takes down the world that graphics tests draw in. SetUpScene provides a device, a
 * screen, textures and shaders; the New functions then make rects, components and assets on top of
 * them, and Render runs the rebuild pass and the batching. Game objects are recorded by id in a
 * list owned by the fixture, assets in the scene's own list. Teardown depends on that split: the
 * fixture destroys the objects first, then TearDownScene destroys the assets and finally what they
 * were built on.
 */
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"

using namespace GraphicScripts;
using TavixEngine::ManagedOf;

namespace
{
// A shader with a texture and a colour mask but no stencil properties.
constexpr char kPlainShader[] = R"(Shader "Tests/Plain" {
    Properties {
        _MainTex ("Texture", 2D) = "white" {}
        _ColorMask ("Color Mask", Float) = 15
    }
    SubShader { Pass { ColorMask [_ColorMask] } }
})";
}  // namespace

void GraphicScene::SetUpScene()
{
    // Makes a test device only when none is in use. A set m_TestDevice later tells TearDownScene
    // that the device is the scene's own to remove.
    if (!IsGfxDevice())
    {
        m_Caps = new GraphicsCapsScope();
        m_TestDevice = new PassTestDevice();
        SetGfxDevice(m_TestDevice);
    }
    ASSERT_EQ(GetScreenManagerPtr(), nullptr);
    CreateScreenManager();
    GetScreenManager().SetScreenSize(kScreenWidth, kScreenHeight);
    CreateBuiltinTextures();
    // This pointer also serves as the mark that the scene was set up, which TearDownScene checks
    // first.
    m_Shaders = new ShaderAssetScope(BuiltinShaderText("Internal-ErrorShader.shader").c_str());
    m_Shaders->Add(BuiltinShaderText("UI-Default.shader"));
    m_Shaders->Add(BuiltinShaderText("UI-DefaultFont.shader"));
    m_Shaders->Add(kPlainShader);
    TavixEngine::UI::CanvasUpdateRegistry::get_instance();
}

void GraphicScene::TearDownScene()
{
    if (m_Shaders == nullptr)
        return;
    // Newest first, so a sprite is destroyed before the texture it was made from.
    for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
        DestroyObjectImmediate(Object::IDToPointer(*it));
    m_Assets.clear();
    // The shared canvas materials are not in m_Assets, and either may be null. They have to go
    // while their shaders still exist, so before m_Shaders is deleted.
    for (::Material* material : {GetDefaultCanvasMaterial(), GetDefaultCanvasTextMaterial()})
        if (material != nullptr)
            DestroySingleObject(material);
    ::Material::ForgetSharedMaterials();
    CleanupBuiltinTextures();
    delete m_Shaders;
    m_Shaders = nullptr;
    ReleaseScreenManager();
    // A device that was in use before the scene is left alone. The scene's own is unset before it
    // is deleted, so the global never points at freed memory, and the caps made before it are
    // released after it.
    if (m_TestDevice != nullptr)
    {
        SetGfxDevice(nullptr);
        delete m_TestDevice;
        m_TestDevice = nullptr;
        delete m_Caps;
        m_Caps = nullptr;
    }
}

::Canvas& GraphicScene::NewCanvas(const char* name, int mode, RectTransform* parent)
{
    RectTransform* rect = NewPlainRect(name, parent);
    auto& canvas = static_cast<::Canvas&>(AddEngine(rect, ClassID(Canvas)));
    // The mode is changed while the canvas is disabled, so that enabling it happens with the final
    // mode already in place.
    canvas.SetEnabled(false);
    canvas.SetRenderMode(mode);
    canvas.SetEnabled(true);
    return canvas;
}

GraphicScene::RectTransform* GraphicScene::RectOf(::Component& component)
{
    return ManagedOf<RectTransform>(component.GetGameObject().GetTransform());
}

GraphicScene::RectTransform* GraphicScene::NewPlainRect(const char* name, RectTransform* parent)
{
    // The list of one component name makes the object start with a RectTransform, which the code
    // below relies on when it takes the transform as one.
    const char* rectTransform = "RectTransform";
    ::GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, &rectTransform, 1);
    // This is the fixture's list, held by reference, so the fixture's teardown destroys the
    // object.
    m_SceneObjects.push_back(gameObject.GetInstanceID());
    auto* rect = ManagedOf<RectTransform>(gameObject.GetTransform());
    // The parent is set before the layout values, because anchors are relative to it; false keeps
    // the local values and not the world position.
    if (parent != nullptr)
        rect->SetParent(parent, false);
    // One zero vector serves for anchors, pivot, position and size, which leaves a rect of no size
    // at the parent's lower left corner.
    const TavixEngine::Vector2 corner{0.0f, 0.0f};
    rect->set_anchorMin(corner);
    rect->set_anchorMax(corner);
    rect->set_pivot(corner);
    rect->set_anchoredPosition(corner);
    rect->set_sizeDelta(corner);
    return rect;
}

::Component& GraphicScene::AddEngine(RectTransform* rect, int classID)
{
    auto& gameObject = TavixEngine::EngineSelf<::GameObject>(rect->get_gameObject());
    EngineString error;
    Component* added = AddComponentWithoutChecks(gameObject, classID, &error);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(error.empty()) << error;
    return *added;
}

System::Object* GraphicScene::AddScript(RectTransform* rect, ScriptingClassPtr klass)
{
    EngineString error;
    auto& gameObject = TavixEngine::EngineSelf<::GameObject>(rect->get_gameObject());
    Component* added =
        AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour), klass, nullptr, &error);
    EXPECT_TRUE(error.empty()) << error;
    // The cast holds because the component was added under the MonoBehaviour class id. What comes
    // back is the script object, which AddTo then casts to its own class.
    return static_cast<MonoBehaviour*>(added)->GetInstance();
}

GraphicScene::RectTransform* GraphicScene::NewUIRect(const char* name, RectTransform* parent,
                                                     float x, float y, float width, float height)
{
    RectTransform* rect = NewPlainRect(name, parent);
    rect->set_anchoredPosition(TavixEngine::Vector2{x, y});
    // Both anchors lie on the same point, so the size delta is the size itself. With x 10, y 20,
    // width 100 and height 50 the rect covers 10 to 110 across and 20 to 70 up.
    rect->set_sizeDelta(TavixEngine::Vector2{width, height});
    AddEngine(rect, ClassID(CanvasRenderer));
    return rect;
}

TavixEngine::UI::RawImage* GraphicScene::NewRawImage(const char* name, RectTransform* parent,
                                                     float x, float y, float width, float height)
{
    // NewUIRect has already added the canvas renderer, so the image finds one on its object from
    // the start.
    return AddTo<RawImage>(NewUIRect(name, parent, x, y, width, height));
}

void GraphicScene::Render()
{
    // Graphics rebuild in answer to this call, so it has to come before the batching; otherwise
    // the canvases would batch the previous geometry.
    TavixEngine::Canvas::SendWillRenderCanvases();
    for (::Canvas* canvas : GetCanvasManagerPtr()->GetCanvases())
        canvas->UpdateBatches();
}

::CanvasRenderer& GraphicScene::EngineRenderer(Graphic* graphic)
{
    return TavixEngine::EngineSelf<::CanvasRenderer>(graphic->get_canvasRenderer());
}

bool GraphicScene::Queued(Graphic* graphic)
{
    // Looks only at the graphic rebuild queue; a graphic waiting for layout alone does not count.
    return TavixEngine::UI::CanvasUpdateRegistry::get_instance()->m_GraphicRebuildQueue->Contains(
        graphic);
}

TavixEngine::Material* GraphicScene::NewMaterial(const char* shaderName)
{
    // Looks in this scene's own shaders, by the name written inside the shader text, such as
    // "Tests/Plain", and not by file name.
    Shader* shader = m_Shaders->GetMapper().FindShader(shaderName);
    EXPECT_NE(shader, nullptr) << shaderName;
    ::Material* material = ::Material::CreateMaterial(shader, 0);
    m_Assets.push_back(material->GetInstanceID());
    return ManagedOf<TavixEngine::Material>(material);
}

TavixEngine::Texture2D* GraphicScene::NewTexture(int width, int height)
{
    auto* texture = New<TavixEngine::Texture2D>(width, height);
    m_Assets.push_back(TavixEngine::EngineSelf<::Texture2D>(texture).GetInstanceID());
    return texture;
}

TavixEngine::Texture2D*
GraphicScene::PaintedTexture(int width, int height,
                             const std::function<TavixEngine::Color(int, int)>& paint)
{
    TavixEngine::Texture2D* texture = NewTexture(width, height);
    // Rows follow one another, so texel (x, y) is element y * width + x: in a texture 4 wide,
    // texel (1, 2) is element 9.
    auto* colors = System::ArrayOf<TavixEngine::Color>::New(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            (*colors)[y * width + x] = paint(x, y);
    texture->SetPixels(colors);
    // SetPixels changes the readable copy only; Apply passes it on to the device.
    texture->Apply();
    return texture;
}

TavixEngine::Sprite* GraphicScene::NewSprite(TavixEngine::Texture2D* texture,
                                             TavixEngine::Rect rect, TavixEngine::Vector4 border,
                                             float pixelsPerUnit)
{
    // Given as a fraction of the sprite's rect, so one half each way is its middle at any size.
    TavixEngine::Vector2 pivot{0.5f, 0.5f};
    TavixEngine::Sprite* sprite = TavixEngine::SpriteInternalCalls::INTERNAL_CALL_Create(
        texture, rect, pivot, pixelsPerUnit, 0, TavixEngine::SpriteMeshType::FullRect, border);
    m_Assets.push_back(TavixEngine::EngineSelf<::Sprite>(sprite).GetInstanceID());
    return sprite;
}

void GraphicTest::SetUp()
{
    LayoutTest::SetUp();
    SetUpScene();
}

void GraphicTest::TearDown()
{
    // Objects first, then a frame for the copies they gave back.
    for (int id : m_GameObjects)
        DestroyObjectImmediate(Object::IDToPointer(id));
    // Emptied so that the base teardown does not meet ids of objects that are already destroyed.
    m_GameObjects.clear();
    ScriptFrame();
    LayoutTest::TearDown();
    // Last, since the frame and the base teardown above may still use the materials, textures and
    // screen.
    TearDownScene();
}

TAVIX_MANAGED_CLASS_REGISTRATION(TestGraphic, "Assembly-Game", "Game", "TestGraphic",
                                 TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SwapMaterial, "Assembly-Game", "Game", "SwapMaterial",
                                 SWAP_MATERIAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CountVertices, "Assembly-Game", "Game", "CountVertices",
                                 COUNT_VERTICES_MEMBERS);

void GrowAndAddCounter::ModifyVertices(VertexList* verts)
{
    // The count is read again on each pass and grows with each Add. A quad of 4 becomes 8
    // vertices, an empty list stays empty, and a list of 2 grows to 6, because the third and
    // fourth passes copy the copies.
    for (int32_t i = 0; i < 4 && i < verts->get_Count(); ++i)
        verts->Add(verts->get_Item(i));
    // The pointer is kept, so later calls add no second counter.
    if (added == nullptr)
        added = get_gameObject()->AddComponent<CountVertices>();
}

TAVIX_MANAGED_CLASS_REGISTRATION(GrowAndAddCounter, "Assembly-Game", "Game", "GrowAndAddCounter",
                                 GROW_AND_ADD_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(SwitchFilter, "Assembly-Game", "Game", "SwitchFilter",
                                 SWITCH_FILTER_MEMBERS);
