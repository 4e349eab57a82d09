// Canvases, canvas groups, canvas renderers and the rectangle utilities as
// scripts reach them, and the canvas scaler keeping a canvas at its designed
// size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/RectTransform.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/RectTransformUtility.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/CanvasGroup.h"
#include "ScriptInterface/UI/CanvasRectUtility.h"
#include "ScriptInterface/UI/CanvasRenderer.h"
#include "ScriptInterface/UI/CanvasScaler.h"
#include "ScriptInterface/UI/Tests/World/LayoutFixture.h"
#include "ScriptInterface/UI/Tests/World/UIAssemblyFixture.h"

namespace
{
using ScriptingAPITests::ThrownWithMessage;
using TavixEngine::ManagedOf;
using TavixEngine::Vector2;
namespace Managed = TavixEngine;

// Read by TestScreen at each call, so a test can change it after the screen manager exists. SetUp
// puts it back to 0, with which the scaler falls back to its own figure.
float s_DPI = 0.0f;

// A screen whose dots per inch the tests set.
class TestScreen : public ScreenManager
{
public:
    float GetDPI() const override { return s_DPI; }
};

// Has the form of the factory entry in the screen manager's call table, through which SetUp gets
// its own screen type created.
ScreenManager* MakeTestScreen()
{
    return TAVIX_NEW(TestScreen, kMemManager)();
}

// Gives each test a screen of known size and density, and helpers that build engine objects and
// fetch their script counterparts.
class CanvasScriptTest : public LayoutTest
{
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        // The test must be the one to create the manager; one left over from elsewhere would
        // answer with another size and density.
        ASSERT_EQ(GetScreenManagerPtr(), nullptr);
        // The factory is set only around the creation and cleared after it, so later creations do
        // not pick up the test's screen.
        g_ScreenManagerCalls.EntriesForTests().makeScreenManager = &MakeTestScreen;
        CreateScreenManager();
        g_ScreenManagerCalls.EntriesForTests().makeScreenManager = nullptr;
        s_DPI = 0.0f;
        // The scaler tests compute their expected factors from this size.
        GetScreenManager().SetScreenSize(1136.0f, 640.0f);
    }
    // The reverse order of SetUp: the base part is taken down while the screen manager still
    // exists.
    void TearDown() override
    {
        LayoutTest::TearDown();
        ReleaseScreenManager();
    }

    // A game object with a rect transform and the engine components named.
    ::GameObject& NewUIObject(const char* name, std::vector<const char*> components,
                              ::GameObject* parent = nullptr)
    {
        // Put first in the list, so every object made here has a rectangle transform, even one
        // asked for with no components.
        components.insert(components.begin(), "RectTransform");
        ::GameObject& gameObject =
            CreateGameObjectWithHideFlags(name, true, 0, components.data(), int(components.size()));
        if (parent != nullptr)
            gameObject.GetTransform()->SetParent(parent->GetTransform());
        else
            m_GameObjects.push_back(gameObject.GetInstanceID());
        // Only objects without a parent were entered in m_GameObjects; a child goes when its
        // parent is destroyed and needs no entry of its own.
        return gameObject;
    }
    // Finds the component by its exact engine class and answers the script object belonging to it.
    // The caller names both types, and nothing here checks that they fit together.
    template <class Engine, class Script>
    static Script* ScriptOf(::GameObject& gameObject)
    {
        return ManagedOf<Script>(gameObject.QueryComponentExactClass(Engine::kClassID));
    }
    ::Canvas& NewEngineCanvas(const char* name, int mode, ::GameObject* parent = nullptr)
    {
        ::GameObject& gameObject = NewUIObject(name, {"Canvas"}, parent);
        auto& canvas =
            *static_cast<::Canvas*>(gameObject.QueryComponentExactClass(ClassID(Canvas)));
        // The mode is set while the canvas is disabled, so enabling it already sees the final mode
        // and does not first run with the default one.
        canvas.SetEnabled(false);
        canvas.SetRenderMode(mode);
        canvas.SetEnabled(true);
        return canvas;
    }
};

// Most members are called on the nested canvas and checked on the root, since they act on the
// root. The nested canvas's own mode, world space, is therefore not what its script reports.
TEST_F(CanvasScriptTest, CanvasMembersReachTheRootAndTheEffectiveMode)
{
    ::Canvas& root = NewEngineCanvas("Root", kCanvasScreenSpaceCamera);
    ::Canvas& nested = NewEngineCanvas("Nested", kCanvasWorldSpace, &root.GetGameObject());
    auto* script = ManagedOf<Managed::Canvas>(&nested);
    ASSERT_EQ(nested.GetParentCanvas(), &root);

    // No camera yet: the camera canvas counts as an overlay.
    EXPECT_EQ(script->get_renderMode(), 0);
    EXPECT_FALSE(script->get_isRootCanvas());
    EXPECT_TRUE(ManagedOf<Managed::Canvas>(&root)->get_isRootCanvas());
    ::GameObject& cameraObject = NewUIObject("Camera", {"Camera"});
    auto* camera = ScriptOf<::Camera, Managed::Camera>(cameraObject);
    // Set through the nested canvas but stored on the root, whose camera mode takes effect once
    // there is a camera: the reported mode goes from 0 to 1.
    script->set_worldCamera(camera);
    EXPECT_EQ(script->get_worldCamera(), camera);
    EXPECT_EQ(script->get_renderMode(), 1);

    script->set_scaleFactor(2.5f);
    EXPECT_EQ(root.GetScaleFactor(), 2.5f);
    EXPECT_EQ(script->get_scaleFactor(), 2.5f);
    // Values below 0.0001 are raised to it, here 0.00001, so nothing that divides by this figure
    // meets zero.
    script->set_referencePixelsPerUnit(0.00001f);
    EXPECT_EQ(root.GetReferencePixelsPerUnit(), 0.0001f);
    EXPECT_EQ(script->get_referencePixelsPerUnit(), 0.0001f);

    // The sorting order belongs to the nested canvas itself and is not taken from the root.
    nested.SetSortingOrder(7);
    EXPECT_EQ(script->get_sortingOrder(), 7);
    EXPECT_EQ(script->get_cachedSortingLayerValue(), 0);
    // A nested canvas drawn in its parent's place is not listed.
    const int listed = int(GetCanvasManagerPtr()->GetCanvases().size());
    // An unlisted canvas answers the number of listed ones, one past the last valid index, while
    // the root's answer stays below it.
    EXPECT_EQ(script->get_renderOrder(), listed);
    EXPECT_LT(ManagedOf<Managed::Canvas>(&root)->get_renderOrder(), listed);
    // Set on the root and read through the nested canvas, which has no setting of its own here.
    root.SetPixelPerfect(true);
    EXPECT_TRUE(script->get_pixelPerfect());

    // The camera goes: an overlay again, and no camera answered.
    DestroyObjectImmediate(&cameraObject);
    EXPECT_EQ(script->get_renderMode(), 0);
    EXPECT_EQ(script->get_worldCamera(), nullptr);
    // Clearing writes instance id 0 into the root's reference, so the id of the destroyed camera
    // does not stay behind.
    script->set_worldCamera(nullptr);
    EXPECT_EQ(root.GetCameraPPtr().GetInstanceID(), 0);
}

// The script objects outlive their engine components, so each call has to notice the missing
// component and raise a script exception instead of reaching through a dead pointer.
TEST_F(CanvasScriptTest, EveryCallOnADestroyedComponentRaisesTheNullReference)
{
    ::GameObject& object = NewUIObject("Gone", {"Canvas", "CanvasGroup", "CanvasRenderer"});
    auto* canvas = ScriptOf<::Canvas, Managed::Canvas>(object);
    auto* group = ScriptOf<::CanvasGroup, Managed::CanvasGroup>(object);
    auto* renderer = ScriptOf<::CanvasRenderer, Managed::CanvasRenderer>(object);
    // The script pointers were fetched before this, as the components cannot be looked up once the
    // object is gone.
    DestroyObjectImmediate(&object);

    // Each call is paired with a label that a failure prints, so a single loop can cover three
    // classes. Getters and setters are both listed, because each has to make the check for itself.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"renderMode", [&] { canvas->get_renderMode(); }},
        {"isRootCanvas", [&] { canvas->get_isRootCanvas(); }},
        {"worldCamera", [&] { canvas->get_worldCamera(); }},
        {"set worldCamera", [&] { canvas->set_worldCamera(nullptr); }},
        {"scaleFactor", [&] { canvas->get_scaleFactor(); }},
        {"set scaleFactor", [&] { canvas->set_scaleFactor(2.0f); }},
        {"referencePixelsPerUnit", [&] { canvas->get_referencePixelsPerUnit(); }},
        {"set referencePixelsPerUnit", [&] { canvas->set_referencePixelsPerUnit(2.0f); }},
        {"pixelPerfect", [&] { canvas->get_pixelPerfect(); }},
        {"renderOrder", [&] { canvas->get_renderOrder(); }},
        {"sortingOrder", [&] { canvas->get_sortingOrder(); }},
        {"cachedSortingLayerValue", [&] { canvas->get_cachedSortingLayerValue(); }},
        {"interactable", [&] { group->get_interactable(); }},
        {"blocksRaycasts", [&] { group->get_blocksRaycasts(); }},
        {"ignoreParentGroups", [&] { group->get_ignoreParentGroups(); }},
        {"SetColor",
         [&] {
             renderer->SetColor(Managed::Color{1, 1, 1, 1});
         }},
        {"GetColor", [&] { renderer->GetColor(); }},
        {"isMask", [&] { renderer->set_isMask(true); }},
        {"SetMaterial", [&] { renderer->SetMaterial(nullptr, nullptr); }},
        {"Clear", [&] { renderer->Clear(); }},
        {"absoluteDepth", [&] { renderer->get_absoluteDepth(); }},
    };
    // The message must be empty as well: the exception comes without any text.
    for (const auto& [name, call] : calls)
        EXPECT_EQ(ThrownWithMessage(call),
                  (std::pair<std::string, std::string>{"NullReferenceException", ""}))
            << name;
}

// The raycast answer follows the blocksRaycasts switch alone. Position and camera are varied to
// show that they have no say.
TEST_F(CanvasScriptTest, CanvasGroupAnswersItsSwitchesAndFiltersRaycastsByOne)
{
    ::GameObject& object = NewUIObject("Group", {"CanvasGroup"});
    auto& engine =
        *static_cast<::CanvasGroup*>(object.QueryComponentExactClass(ClassID(CanvasGroup)));
    auto* group = ScriptOf<::CanvasGroup, Managed::CanvasGroup>(object);
    ::GameObject& cameraObject = NewUIObject("Camera", {"Camera"});
    auto* camera = ScriptOf<::Camera, Managed::Camera>(cameraObject);
    // The same object through its interface, so the interface call is seen to give the same answer
    // as the direct one.
    Managed::RaycastFilter* filter = group;

    for (bool blocks : {true, false})
    {
        engine.SetBlocksRaycasts(blocks);
        // Given the opposite value to the other two switches, so a getter that read the wrong one
        // would be caught.
        engine.SetInteractable(!blocks);
        engine.SetIgnoreParentGroups(blocks);
        EXPECT_EQ(group->get_blocksRaycasts(), blocks);
        EXPECT_EQ(group->get_interactable(), !blocks);
        EXPECT_EQ(group->get_ignoreParentGroups(), blocks);
        // One point lies at the origin, one far away with a negative x, and one in between; each
        // is tried with a camera and without.
        for (Vector2 point : {Vector2{0, 0}, Vector2{-5, 1e6f}, Vector2{320, 480}})
            for (Managed::Camera* eventCamera : {camera, static_cast<Managed::Camera*>(nullptr)})
            {
                EXPECT_EQ(group->AcceptsRaycastAt(point, eventCamera), blocks);
                EXPECT_EQ(filter->IsRaycastLocationValid(point, eventCamera), blocks);
            }
    }
}

TEST_F(CanvasScriptTest, CanvasRendererTakesColourMaterialAndMaskFromScripts)
{
    ::Canvas& canvas = NewEngineCanvas("Canvas", kCanvasWorldSpace);
    ::GameObject& object = NewUIObject("Graphic", {"CanvasRenderer"}, &canvas.GetGameObject());
    auto& engine =
        *static_cast<::CanvasRenderer*>(object.QueryComponentExactClass(ClassID(CanvasRenderer)));
    auto* renderer = ScriptOf<::CanvasRenderer, Managed::CanvasRenderer>(object);

    // Four different values, so swapped channels would show. All of them are exact in binary,
    // which allows comparing without a tolerance.
    renderer->SetColor(Managed::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(engine.GetColor(), ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
    const Managed::Color color = renderer->GetColor();
    EXPECT_EQ((std::vector<float>{color.r, color.g, color.b, color.a}),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    ::Object* material =
        CreateObjectFromClassID(ClassID(Material), 0, kMemBaseObject, kCreateObjectDefault);
    auto* materialScript = ManagedOf<Managed::Material>(material);
    // The engine stores instance ids and not pointers, and the null texture becomes id 0.
    renderer->SetMaterial(materialScript, nullptr);
    EXPECT_EQ(engine.GetMaterial(), material->GetInstanceID());
    EXPECT_EQ(engine.GetTexture(), 0);
    // Destroys the engine object while the script object stays, which leaves a non-null script
    // reference with nothing behind it.
    DestroySingleObject(material);
    // A material without its engine object passes as none.
    renderer->SetMaterial(materialScript, nullptr);
    EXPECT_EQ(engine.GetMaterial(), 0);

    renderer->set_isMask(true);
    EXPECT_TRUE(engine.IsMask());
    // No canvas has collected the renderer yet, so it has no depth and answers -1. Collecting
    // makes it the first element, with depth 0.
    EXPECT_EQ(renderer->get_absoluteDepth(), -1);
    canvas.CollectElements();
    EXPECT_EQ(renderer->get_absoluteDepth(), 0);
    // Clear drops the vertices but not the mask flag, so a renderer filled again after it is still
    // a mask.
    renderer->Clear();
    EXPECT_EQ(engine.GetVertexCount(), 0);
    EXPECT_TRUE(engine.IsMask());
}

// The limit is the largest 16-bit unsigned number, 2^16 - 1 = 65535. A set above it is refused as
// a whole and not cut short, and the vertices set before are dropped too.
TEST_F(CanvasScriptTest, VertexSetsAbove65535AreNeverUploaded)
{
    ::Canvas& canvas = NewEngineCanvas("Canvas", kCanvasWorldSpace);
    ::GameObject& object = NewUIObject("Graphic", {"CanvasRenderer"}, &canvas.GetGameObject());
    auto& engine =
        *static_cast<::CanvasRenderer*>(object.QueryComponentExactClass(ClassID(CanvasRenderer)));
    auto* renderer = ScriptOf<::CanvasRenderer, Managed::CanvasRenderer>(object);
    const std::string warning = "A canvas renderer takes at most 65535 vertices; none were set.";
    using VertexList = System::Collections::Generic::List<Managed::UIVertex>;

    // Numbers the vertices through their x position, so the last one can be told from the rest.
    // The list is given its full capacity at the start and does not grow while it is filled.
    auto listOf = [](int32_t count)
    {
        auto* list = New<VertexList>(count);
        Managed::UIVertex vertex = Managed::UIVertex::defaultVertex;
        for (int32_t i = 0; i < count; ++i)
        {
            vertex.position.x = float(i);
            list->Add(vertex);
        }
        return list;
    };
    // Exactly at the limit, so it is taken whole and the list keeps its elements.
    VertexList* full = listOf(65535);
    renderer->SetVertices(full);
    EXPECT_EQ(full->get_Count(), 65535);
    ASSERT_EQ(engine.GetVertexCount(), 65535);
    // The last index is 65534. A float holds whole numbers of this size exactly, so the comparison
    // needs no tolerance.
    EXPECT_EQ(engine.GetVertices()[65534].position.x, 65534.0f);
    EXPECT_EQ(engine.GetVertices()[0].normal, Vector3f(0.0f, 0.0f, -1.0f));

    // One vertex over the limit.
    VertexList* over = listOf(65536);
    TestLog::ExpectWarning(warning);
    renderer->SetVertices(over);
    // The refused list comes back empty, unlike the accepted one above, and the renderer's earlier
    // 65535 vertices are gone.
    EXPECT_EQ(over->get_Count(), 0);
    EXPECT_EQ(engine.GetVertexCount(), 0);
    EXPECT_EQ(
        ThrownWithMessage([&] { renderer->SetVertices(static_cast<VertexList*>(nullptr)); }).first,
        "NullReferenceException");

    // Longer than the limit, so the size argument alone decides how many vertices each case
    // offers.
    auto* array = System::ArrayOf<Managed::UIVertex>::New(70000);
    struct Case
    {
        int32_t size;
        int expected;
        bool warns;
    };
    // A negative size sets nothing and brings no warning; only a size above the limit warns.
    const Case cases[] = {{4, 4, false}, {70000, 0, true}, {-1, 0, false}, {65535, 65535, false}};
    for (const Case& c : cases)
    {
        // Without this a result of 0 could simply mean that nothing had been set before; now it
        // shows that the earlier vertices were removed.
        renderer->SetVertices(full);  // something to replace
        if (c.warns)
            TestLog::ExpectWarning(warning);
        renderer->SetVertices(array, c.size);
        EXPECT_EQ(engine.GetVertexCount(), c.expected) << c.size;
    }
    // The warning names the renderer as its context.
    const std::vector<TestLog::Report> reports = TestLog::Reports();
    // One warning from the oversized list and one from the array case of 70000.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [&](const TestLog::Report& r) { return r.message == warning; }),
              2);
}

TEST_F(CanvasScriptTest, RectangleUtilitiesGoThroughTheEngine)
{
    ::Canvas& canvas = NewEngineCanvas("Canvas", kCanvasScreenSpaceOverlay);
    // An odd width and an even height: half of 201 is 100.5 and half of 100 is 50. Pixel edges,
    // counted from the middle, therefore lie at half steps in x and at whole steps in y.
    static_cast<::RectTransform*>(canvas.GetGameObject().GetTransform())
        ->SetSizeDelta(Vector2f(201.0f, 100.0f));
    ::GameObject& element = NewUIObject("Element", {}, &canvas.GetGameObject());
    auto& rect = *static_cast<::RectTransform*>(element.GetTransform());
    rect.SetSizeDelta(Vector2f(10.0f, 10.0f));
    auto* scriptRect = ManagedOf<Managed::RectTransform>(&rect);
    auto* scriptCanvas = ManagedOf<Managed::Canvas>(&canvas);

    // Without a rectangle there is no limit, so even a point a million units away counts as
    // inside.
    EXPECT_TRUE(Managed::RectTransformUtility::RectangleContainsScreenPoint(
        nullptr, Vector2{1e6f, 0}, nullptr));
    const Vector2f world(rect.GetPosition().x, rect.GetPosition().y);
    EXPECT_TRUE(Managed::RectTransformUtility::RectangleContainsScreenPoint(
        scriptRect, Vector2{world.x, world.y}, nullptr));
    // The element is 10 wide, so it reaches 5 from its middle; 5.001 falls just outside.
    EXPECT_FALSE(Managed::RectTransformUtility::RectangleContainsScreenPoint(
        scriptRect, Vector2{world.x + 5.001f, world.y}, nullptr));

    // x 10.3 goes to the half step 10.5 and y 7.2 to the whole step 7, as the canvas size above
    // requires.
    const Vector2 snapped = Managed::RectTransformUtility::PixelAdjustPoint(
        Vector2{10.3f, 7.2f}, scriptRect, scriptCanvas);
    EXPECT_FLOAT_EQ(snapped.x, 10.5f);
    EXPECT_FLOAT_EQ(snapped.y, 7.0f);
    // A canvas argument without its engine object passes as none.
    const Vector2 unchanged =
        Managed::RectTransformUtility::PixelAdjustPoint(Vector2{10.3f, 7.2f}, scriptRect, nullptr);
    // With no canvas there are no pixels to snap to, so the point comes back as it was.
    EXPECT_EQ(unchanged.x, 10.3f);
    const Managed::Rect r =
        Managed::RectTransformUtility::PixelAdjustRect(scriptRect, scriptCanvas);
    // The engine's own function gives the expected rectangle, so the test checks that the script
    // call passes its arguments and result on unchanged.
    const Rectf expected = PixelAdjustRect(&rect, &canvas);
    EXPECT_EQ((std::vector<float>{r.m_XMin, r.m_YMin, r.m_Width, r.m_Height}),
              (std::vector<float>{expected.x, expected.y, expected.width, expected.height}));
}

class CanvasScalerTest : public CanvasScriptTest
{
protected:
    // Adds the scaler to the canvas's own object, found through its script transform, so that it
    // governs that canvas.
    TavixEngine::UI::CanvasScaler* NewScaler(::Canvas& canvas)
    {
        return Add<TavixEngine::UI::CanvasScaler>(
            ManagedOf<Managed::RectTransform>(canvas.GetGameObject().GetTransform()),
            "CanvasScaler");
    }

    // A member, so it is set up before SetUp runs and goes only after TearDown: scalers made in a
    // test live entirely within it.
    WithUIAssembly m_UI;
};

// Each row sets one mode and checks both figures the scaler hands to the canvas. The screen is
// 1136 by 640 and the expected values take 800 by 600 as the size designed for.
TEST_F(CanvasScalerTest, ScaleModesSetTheRootsScaleFactorAndPixelsPerUnit)
{
    struct Case
    {
        const char* name;
        int scaleMode, matchMode;
        float match;
        int physicalUnit;
        float dpi;
        float scaleFactor, pixelsPerUnit;
    };
    // The two ratios, 1.42 for the width and about 1.067 for the height, are averaged as
    // logarithms. At an equal match that is the square root of their product, about 1.2307, so
    // doubling one side and halving the other cancel out.
    const float blended =
        std::pow(2.0f, (std::log2(1136.0f / 800.0f) + std::log2(640.0f / 600.0f)) / 2.0f);
    // Expand takes the smaller ratio, 640/600, and shrink the larger, 1136/800. In the physical
    // modes the density is divided by the units per inch: 326/72 is about 4.53 for points. Pixels
    // per unit are 100 times units per inch over 96, so points give 100 * 72 / 96 = 75.
    const Case cases[] = {
        {"match width or height at 0.5", 1, 0, 0.5f, 3, 0.0f, blended, 100.0f},
        {"expand", 1, 1, 0.0f, 3, 0.0f, 640.0f / 600.0f, 100.0f},
        {"shrink", 1, 2, 0.0f, 3, 0.0f, 1136.0f / 800.0f, 100.0f},
        {"another match mode (0 clamps to 0.0001)", 1, 7, 0.0f, 3, 0.0f, 0.0001f, 100.0f},
        {"points at 326 dots per inch", 2, 0, 0.0f, 3, 326.0f, 326.0f / 72.0f, 75.0f},
        {"centimetres at the fallback 96", 2, 0, 0.0f, 0, 0.0f, 96.0f / 2.54f,
         100.0f * 2.54f / 96.0f},
        {"an unknown unit counts 1", 2, 0, 0.0f, 9, 0.0f, 96.0f, 100.0f / 96.0f},
        {"constant pixel size", 0, 0, 0.0f, 3, 0.0f, 1.0f, 100.0f},
    };
    // Checks the formula above against a figure worked out by hand, so that an error in the test's
    // own arithmetic is noticed.
    EXPECT_NEAR(blended, 1.2307f, 1e-4f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetScreenManager().SetScreenSize(1136.0f, 640.0f);
        ::Canvas& canvas = NewEngineCanvas("Canvas", kCanvasScreenSpaceOverlay);
        auto* scaler = NewScaler(canvas);
        scaler->set_uiScaleMode(c.scaleMode);
        scaler->set_screenMatchMode(c.matchMode);
        scaler->set_matchWidthOrHeight(c.match);
        scaler->set_physicalUnit(c.physicalUnit);
        // Has to be set before Handle, which reads the screen's density while it works out the
        // scale.
        s_DPI = c.dpi;
        scaler->Handle();
        EXPECT_NEAR(canvas.GetScaleFactor(), c.scaleFactor, 1e-4f);
        EXPECT_NEAR(canvas.GetReferencePixelsPerUnit(), c.pixelsPerUnit, 1e-4f);
        // Each case gets a new canvas, so no scale from the row before can pass for a result.
        DestroyObjectImmediate(&canvas.GetGameObject());
        // Takes out the id that was listed for the canvas just destroyed, which is the last one
        // entered.
        m_GameObjects.pop_back();
    }
}

// A world canvas is not fitted to the screen: its scale factor is the dynamic figure, 3, and the
// reference figure, 50, goes through as given.
TEST_F(CanvasScalerTest, WorldCanvasesGetTheDynamicPixelsPerUnitAndNestedCanvasesNothing)
{
    ::Canvas& world = NewEngineCanvas("World", kCanvasWorldSpace);
    auto* scaler = NewScaler(world);
    scaler->set_dynamicPixelsPerUnit(3.0f);
    scaler->set_referencePixelsPerUnit(50.0f);
    scaler->Update();
    EXPECT_EQ(world.GetScaleFactor(), 3.0f);
    EXPECT_EQ(world.GetReferencePixelsPerUnit(), 50.0f);

    ::Canvas& root = NewEngineCanvas("Root", kCanvasScreenSpaceOverlay);
    ::Canvas& nested = NewEngineCanvas("Nested", kCanvasScreenSpaceOverlay, &root.GetGameObject());
    auto* nestedScaler = NewScaler(nested);
    // Writing a scale to a nested canvas would reach its root, so the scaler must leave it alone:
    // the root stays at 1 and does not become 4.
    nestedScaler->set_scaleFactor(4.0f);
    nestedScaler->Update();
    EXPECT_EQ(root.GetScaleFactor(), 1.0f);
}

// The scaler remembers the values it last handed over and compares with those, not with what the
// canvas holds now.
TEST_F(CanvasScalerTest, DisablingHandsBackOneAndAHundredOnlyWhenTheyDiffer)
{
    ::Canvas& canvas = NewEngineCanvas("Canvas", kCanvasScreenSpaceOverlay);
    auto* scaler = NewScaler(canvas);
    scaler->set_scaleFactor(2.0f);
    scaler->Update();
    ASSERT_EQ(canvas.GetScaleFactor(), 2.0f);
    // Set on the canvas behind the scaler's back: the scaler hands only changes.
    canvas.SetReferencePixelsPerUnit(30.0f);
    // Disabling hands back 1 and 100. The last scale was 2, so 1 is written; the last pixels per
    // unit was already 100, so the 30 set from outside stays.
    scaler->set_enabled(false);
    EXPECT_EQ(canvas.GetScaleFactor(), 1.0f);
    EXPECT_EQ(canvas.GetReferencePixelsPerUnit(), 30.0f);

    // Disabling left 1 as the remembered scale, so 2 counts as a change and is written again.
    scaler->set_enabled(true);  // hands 2 again
    EXPECT_EQ(canvas.GetScaleFactor(), 2.0f);
    scaler->set_scaleFactor(1.0f);
    scaler->Update();  // hands 1
    // Changed on the canvas directly, so the scaler's remembered value is still 1.
    canvas.SetScaleFactor(5.0f);
    scaler->set_enabled(false);  // 1 was the last handed over: nothing
    EXPECT_EQ(canvas.GetScaleFactor(), 5.0f);
}
}  // namespace
