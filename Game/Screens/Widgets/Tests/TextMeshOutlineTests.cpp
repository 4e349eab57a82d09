// The outline's nine copies: made at start with their own material copies,
// then every frame given the main text's properties, the outline colour at
// the square of its alpha, and places a fixed number of screen pixels away.

#include <gtest/gtest.h>

#include <string>

#include "Game/Screens/Widgets/Tests/ScreenScene.h"
#include "Game/Screens/Widgets/TextMeshOutline.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"

namespace ScreenTests
{
namespace
{
using TavixEngine::Color;
using TavixEngine::TextMesh;

// Puts a text mesh with an outline in view of a main camera, runs a frame and reads back the child
// copies: their materials and shadow flags, the text properties they took over, and their distance
// from the text in pixels. Children 0 to 7 are the outline and child 8 is the shadow, so the
// checks rely on the order of the children. A label is configured before Frame, because the copies
// are made and updated within it. Screen size and window rectangle are global, so the fixture
// saves them and puts them back.
class TextMeshOutlineTest : public ScreenScene
{
protected:
    void SetUp() override
    {
        ScreenScene::SetUp();
        // A screen manager may already exist. Only one made here is released in TearDown, so a
        // shared one survives.
        if (GetScreenManagerPtr() == nullptr)
        {
            CreateScreenManager();
            m_MadeScreen = true;
        }
        // Saved before any test calls SetScreen, so TearDown restores the sizes found at the
        // start.
        m_Screen = {float(GetScreenManager().GetWidth()), float(GetScreenManager().GetHeight())};
        m_Window = GetRenderRegistry().GetWindowRect();
        const char* components[] = {"Transform", "Camera"};
        ::GameObject& cameraObject =
            CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
        m_GameObjects.push_back(cameraObject.GetInstanceID());
        cameraObject.SetTag(kMainCameraTag);
        // Set back along z from the labels, which stand at z 0, so that they lie in front of the
        // camera and project to usable screen points.
        cameraObject.GetTransform()->SetPosition(Vector3f(0, 0, -10));
        m_Camera = static_cast<TavixEngine::Camera*>(
            GetOrCreateScriptingObject(cameraObject.QueryComponentExactClass(ClassID(Camera))));
    }
    void TearDown() override
    {
        // The sizes go back while the screen manager still exists; releasing it has to stay the
        // last step.
        GetRenderRegistry().SetWindowRect(m_Window);
        GetScreenManager().SetScreenSize(m_Screen.x, m_Screen.y);
        ScreenScene::TearDown();
        if (m_MadeScreen)
            ReleaseScreenManager();
    }

    // The screen manager and the render registry each hold a size, so both are changed together to
    // keep pixel sizes and projected points in agreement.
    static void SetScreen(float width, float height)
    {
        GetScreenManager().SetScreenSize(width, height);
        GetRenderRegistry().SetWindowRect(Rectf(0, 0, width, height));
    }

    // A text mesh with its renderer, a material and the outline; awake, not started.
    TextMeshOutline* NewLabel()
    {
        // The renderer is not listed, yet it is fetched below: it comes along with the text mesh.
        const char* components[] = {"Transform", "TextMesh"};
        ::GameObject& label = CreateGameObjectWithHideFlags("Label", true, 0, components, 2);
        m_GameObjects.push_back(label.GetInstanceID());
        label.GetTransform()->SetPosition(Vector3f(1, 2, 0));
        auto* material = static_cast<::Material*>(
            CreateObjectFromClassID(ClassID(Material), 0, kMemBaseObject, kCreateObjectDefault));
        // The material is in place before the outline is added, so there is one to copy when the
        // outline starts.
        Managed(label)->GetComponent<TavixEngine::Renderer>()->set_sharedMaterial(
            static_cast<TavixEngine::Material*>(GetOrCreateScriptingObject(material)));
        return Add<TextMeshOutline>(label);
    }
    // Where the copy stands from the text, in screen pixels.
    TavixEngine::Vector2 ScreenOffset(TextMeshOutline* outline, TavixEngine::Transform* copy)
    {
        // Both positions go through the same camera, so their difference is in pixels whatever the
        // world scale; the depth is dropped.
        const Vector3 text = m_Camera->WorldToScreenPoint(outline->get_transform()->get_position());
        const Vector3 at = m_Camera->WorldToScreenPoint(copy->get_position());
        return {at.x - text.x, at.y - text.y};
    }

    ScopedManager<TagManager> m_Tags{kTagManagerSlot};  // the main camera's tag, sorting layers
    TavixEngine::Camera* m_Camera = nullptr;
    TavixEngine::Vector2 m_Screen{};
    Rectf m_Window;
    bool m_MadeScreen = false;
};

TEST_F(TextMeshOutlineTest, StartMakesNineCopiesWithMaterialsOfTheirOwn)
{
    TextMeshOutline* outline = NewLabel();
    // Read before any frame, these are the defaults the pixel test builds on: a step of 1,
    // doubling beyond 1024, and a shadow straight below the text.
    EXPECT_EQ(outline->PixelSize, 1.0f);
    EXPECT_EQ(outline->LargeScreenSize, 1024);
    EXPECT_EQ(outline->ShadowOffset.y, -1.0f);
    Frame();
    TavixEngine::Transform* transform = outline->get_transform();
    ASSERT_EQ(transform->get_childCount(), 9);
    TavixEngine::Material* main = outline->MainRenderer->get_sharedMaterial();
    // Starts with the text's own material and grows with each copy's, so a copy sharing with the
    // text or with an earlier copy fails.
    std::vector<TavixEngine::Material*> seen{main};
    for (int32_t i = 0; i < 9; ++i)
    {
        TavixEngine::Transform* child = transform->GetChild(i);
        EXPECT_EQ(child->get_gameObject()->get_name()->ToUTF8(), kOutlineCopyName);
        ASSERT_NE(child->GetComponent<TextMesh>(), nullptr);
        auto* renderer = child->GetComponent<TavixEngine::Renderer>();
        TavixEngine::Material* material = renderer->get_sharedMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), material), seen.end()) << i;
        seen.push_back(material);
        // The shadow flags are read from the engine's renderer behind the scripting wrapper.
        auto* engine = static_cast<::Renderer*>(ScriptingObjectGetEnginePtr(renderer));
        EXPECT_FALSE(engine->GetCastShadows());
        EXPECT_FALSE(engine->GetReceiveShadows());
    }
}

TEST_F(TextMeshOutlineTest, CopiesTakeTheTextTheColoursAndTheShadowScale)
{
    TextMeshOutline* outline = NewLabel();
    outline->OutlineColor = Color{0, 0, 1, 1};
    outline->ShadowColor = Color{1, 0, 0, 0.75f};
    outline->ShadowScale = TavixEngine::Vector2{2, 3};
    TextMesh* text = outline->get_gameObject()->GetComponent<TextMesh>();
    text->set_color(Color{1, 1, 1, 0.5f});
    text->set_text(System::String::New("Level 12"));
    text->set_fontSize(30);
    text->set_characterSize(0.25f);
    text->set_anchor(TextAnchor(4));
    text->set_alignment(TavixEngine::TextAlignment::Center);
    text->set_lineSpacing(1.5f);
    text->set_tabSize(2.0f);
    text->set_offsetZ(-0.5f);
    text->set_richText(false);
    text->set_fontStyle(TavixEngine::FontStyle(1));
    Frame();
    TavixEngine::Transform* transform = outline->get_transform();
    ASSERT_EQ(transform->get_childCount(), 9);
    for (int32_t i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        TavixEngine::Transform* child = transform->GetChild(i);
        TextMesh* copy = child->GetComponent<TextMesh>();
        const Color colour = copy->get_color();
        // The text's alpha of 0.5 gives the eight outline copies 0.5 x 0.5 = 0.25. The shadow
        // keeps its own 0.75, untouched by the text's alpha.
        const Color expected = i < 8 ? Color{0, 0, 1, 0.25f} : Color{1, 0, 0, 0.75f};
        // A text mesh keeps its colour in 8 bits a channel.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR((&colour.r)[c], (&expected.r)[c], 1.0f / 255) << c;
        // The shadow scale has only x and y, so z becomes 0 when it is widened to three parts; the
        // outline copies keep a scale of 1.
        EXPECT_TRUE(Near(child->get_localScale(), i < 8 ? Vector3{1, 1, 1} : Vector3{2, 3, 0}));
        EXPECT_EQ(copy->get_text()->ToUTF8(), "Level 12");
        EXPECT_EQ(copy->get_fontSize(), 30);
        EXPECT_EQ(copy->get_characterSize(), 0.25f);
        EXPECT_EQ(int(copy->get_anchor()), 4);
        EXPECT_EQ(copy->get_alignment(), TavixEngine::TextAlignment::Center);
        EXPECT_EQ(copy->get_lineSpacing(), 1.5f);
        EXPECT_EQ(copy->get_tabSize(), 2.0f);
        EXPECT_EQ(copy->get_offsetZ(), -0.5f);
        EXPECT_FALSE(copy->get_richText());
        EXPECT_EQ(int(copy->get_fontStyle()), 1);
    }
    // 0.5 x 255 = 127.5 is kept as 128, so the alpha read back is about 0.502 and its square about
    // 0.252.
    const float half = 128.0f / 255;  // 0.5 as the main text keeps it
    // The squared alpha is written back into the OutlineColor field itself, replacing the 1 set
    // above.
    EXPECT_FLOAT_EQ(outline->OutlineColor.a, half * half);
}

TEST_F(TextMeshOutlineTest, CopiesStandAFixedNumberOfScreenPixelsAway)
{
    struct Case
    {
        float width, height;
        bool doubling;
        float pixelSize;
        float step;  // pixels from the text
    };
    // The step is the pixel size, doubled when doubling is on and either side exceeds 1024. 2048 x
    // 1536 gives 1 x 2 = 2, and 640 x 1100 doubles by its height alone. Exactly 1024 does not
    // double, and 1.5 x 2 = 3 shows that fractions are kept.
    const Case cases[] = {
        {2048, 1536, true, 1, 2},    {640, 960, true, 1, 1},  {2048, 1536, false, 1, 1},
        {1024, 1024, true, 1, 1},    {640, 1100, true, 1, 2}, {640, 960, false, 3, 3},
        {2048, 1536, true, 1.5f, 3},
    };
    // The eight neighbours clockwise from the top, then the shadow, which by default falls on the
    // same place as the copy below. Diagonal copies move a full step on both axes, so a step of 2
    // puts the second copy at (2, 2).
    const float kDirections[9][2] = {{0, 1},   {1, 1},  {1, 0},  {1, -1}, {0, -1},
                                     {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)) +
                     (c.doubling ? " doubling" : "") + " pixel size " +
                     std::to_string(c.pixelSize));
        // The size is set before the label's first frame, since the copies are placed during that
        // frame from the screen as it then is.
        SetScreen(c.width, c.height);
        TextMeshOutline* outline = NewLabel();
        outline->DoubleOnLargeScreens = c.doubling;
        outline->PixelSize = c.pixelSize;
        Frame();
        TavixEngine::Transform* transform = outline->get_transform();
        ASSERT_EQ(transform->get_childCount(), 9);
        for (int32_t i = 0; i < 9; ++i)
        {
            const TavixEngine::Vector2 offset = ScreenOffset(outline, transform->GetChild(i));
            EXPECT_NEAR(offset.x, kDirections[i][0] * c.step, 1e-3f) << i;
            EXPECT_NEAR(offset.y, kDirections[i][1] * c.step, 1e-3f) << i;
        }
        outline->get_gameObject()->SetActive(false);  // no more frames for this label
    }
}
}  // namespace
}  // namespace ScreenTests
