// GUI text: where pixel-correct and scaled text is drawn, its screen
// rectangle, the font and material it falls back to, and its stored form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/LegacyGUI/Tests/LegacyGUITestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using TextRenderingPrivate::Font;

namespace
{
// A device that keeps every view matrix it is given.
class ViewDevice : public LegacyGUITestDevice
{
public:
    // The matrix is recorded and then passed on, because the tests also read the current view back
    // through GetViewMatrix().
    void SetViewMatrix(const Matrix4x4f& matrix) override
    {
        views.push_back(matrix);
        LegacyGUITestDevice::SetViewMatrix(matrix);
    }
    std::vector<Matrix4x4f> views;
};

const char kOnePassShader[] = "Shader \"Test/Text\" { SubShader { Pass { } } }";

class GUITextTest : public ::testing::Test
{
protected:
    // The window rectangle belongs to a registry shared beyond this test, so it is saved in the
    // initialiser list, before the body replaces it. The 800 by 600 size is what the expected
    // pixels below are worked out from.
    GUITextTest() : m_SavedWindow(GetRenderRegistry().GetWindowRect())
    {
        GetRenderRegistry().SetWindowRect(Rectf(0, 0, 800, 600));
        m_Font = NewLayoutTestFont();
        m_Font->m_PixelScale = 1;
        m_Objects.push_back(m_Font);
        m_Material = Material::CreateMaterial(m_Shaders.Add(kOnePassShader), 0);
        m_Objects.push_back(m_Material);
    }
    // The text mesh generators are flushed while the font and materials still exist. The listed
    // objects then go newest first, and last the game object with its GUIText. A text made without
    // a game object has to be put in m_Objects by its test.
    ~GUITextTest() override
    {
        TextRenderingPrivate::FlushTextMeshGenerators();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        if (m_GameObject != nullptr)
            DestroyObjectImmediate(m_GameObject);
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
    }

    // Call this once per test: m_GameObject holds a single object, and that one is all the
    // destructor removes. The position is a fraction of the window for the element, not a pixel.
    GUIText& NewText(const char* text, Vector3f position)
    {
        const char* components[] = {"Transform", "GUIText"};
        m_GameObject = &CreateGameObjectWithHideFlags("Text", true, 0, components, 2);
        m_GameObject->GetTransform()->SetPosition(position);
        auto& element =
            *static_cast<GUIText*>(m_GameObject->QueryComponentExactClass(ClassID(GUIText)));
        element.SetText(text);
        element.SetFont(m_Font);
        element.SetMaterial(m_Material);
        return element;
    }

    // The view the text was drawn with: the last before the one put back.
    const Matrix4x4f& TextView()
    {
        // A failed EXPECT does not end the test, so with fewer than two views the current one is
        // returned; size() - 2 would wrap round as an unsigned number. The reference points into
        // views, so read it before anything else is drawn.
        EXPECT_GE(m_Device.views.size(), 2u);
        return m_Device.views.size() >= 2 ? m_Device.views[m_Device.views.size() - 2]
                                          : m_Device.GetViewMatrix();
    }

    // As members, the device and the shader scope are ready before the constructor body uses them
    // and outlive the clean-up in the destructor body.
    ViewDevice m_Device;
    ShaderAssetScope m_Shaders;
    Font* m_Font = nullptr;
    Material* m_Material = nullptr;
    std::vector<Object*> m_Objects;
    GameObject* m_GameObject = nullptr;
    Rectf m_SavedWindow;
};

TEST_F(GUITextTest, PixelCorrectTextAnchorsOnItsRoundedPixel)
{
    GUIText& text = NewText("ab", Vector3f(0.5f, 0.5f, 0));
    // The anchor is 0.5 * 800 + 0.4 = 400.4, which rounds to 400, and 0.5 * 600 = 300 needs no
    // rounding.
    text.SetPixelOffset(Vector2f(0.4f, 0));
    text.RenderGUIElement(Rectf(0, 0, 800, 600));
    const Matrix4x4f& view = TextView();
    EXPECT_EQ(400.0f, view.Get(0, 3));
    EXPECT_EQ(300.0f, view.Get(1, 3));
    EXPECT_EQ(1.0f, view.Get(0, 0));
    EXPECT_EQ(-1.0f, view.Get(1, 1));

    // Anchor 0: the text hangs below the pixel, 12 high and 12 wide.
    EXPECT_EQ(Rectf(400, 288, 12, 12), text.GetScreenRect(Rectf(0, 0, 800, 600)));
}

TEST_F(GUITextTest, ScaledTextDrawsOneUnitAsAFiftiethOfTheScreen)
{
    GUIText& text = NewText("ab", Vector3f(0.25f, 0.75f, 0));
    // New text is pixel-correct until told otherwise. With that off, the matrix keeps the position
    // as the fractions 0.25 and 0.75 instead of multiplying by 800 and 600, and one layout unit
    // becomes 0.05.
    text.SetPixelCorrect(false);
    text.RenderGUIElement(Rectf(0, 0, 800, 600));
    const Matrix4x4f& view = TextView();
    EXPECT_FLOAT_EQ(0.05f, view.Get(0, 0));
    EXPECT_FLOAT_EQ(-0.05f, view.Get(1, 1));
    EXPECT_FLOAT_EQ(0.25f, view.Get(0, 3));
    EXPECT_FLOAT_EQ(0.75f, view.Get(1, 3));
    // The device matrices come back afterwards.
    EXPECT_NE(0.05f, m_Device.GetViewMatrix().Get(0, 0));
}

TEST_F(GUITextTest, TheFontAndMaterialFallBack)
{
    GUIText& text = NewText("ab", Vector3f(0, 0, 0));
    Font* font = nullptr;
    Material* material = nullptr;
    text.GetFontAndMaterial(font, material);
    EXPECT_EQ(m_Font, font);
    EXPECT_EQ(m_Material, material);

    // A font without its own material: the font's.
    Material* fontMaterial = Material::CreateMaterial(m_Shaders.Add(kOnePassShader), 0);
    m_Objects.push_back(fontMaterial);
    m_Font->m_DefaultMaterial = fontMaterial;
    // The component's own material wins over the font's, so it has to be cleared before the font's
    // default can be seen.
    text.SetMaterial(nullptr);
    text.GetFontAndMaterial(font, material);
    EXPECT_EQ(fontMaterial, material);

    // Neither and no built-in font: a plain log message, nothing drawn.
    text.SetFont(nullptr);
    // Both variables still hold pointers from the step before, so the null checks also show that
    // the call writes its outputs when it finds nothing.
    text.GetFontAndMaterial(font, material);
    EXPECT_EQ(nullptr, font);
    EXPECT_EQ(nullptr, material);
    // Text and level must match in the same report; the same words logged as an error or a warning
    // do not count.
    bool logged = false;
    for (const TestLog::Report& report : TestLog::Reports())
        logged = logged ||
                 (report.message == "Couldn't load default font!" && report.type == kLogTypeLog);
    EXPECT_TRUE(logged);
    EXPECT_EQ(Rectf(0, 0, 0, 0), text.GetScreenRect(Rectf(0, 0, 800, 600)));
}

TEST_F(GUITextTest, NewTextShowsAtTheNextDraw)
{
    GUIText& text = NewText("ab", Vector3f(0.5f, 0.5f, 0));
    EXPECT_EQ(12.0f, text.GetScreenRect(Rectf(0, 0, 800, 600)).width);
    // The first query has already laid out "ab" as 2 * 6 = 12. A layout kept past SetText would
    // still answer 12 here instead of 4 * 6 = 24.
    text.SetText("abcd");
    EXPECT_EQ(24.0f, text.GetScreenRect(Rectf(0, 0, 800, 600)).width);
}

TEST_F(GUITextTest, TheStoredFormEndsWithTheTwoFlags)
{
    auto* text = NewObjectOfClass<GUIText>();
    // Reset supplies the values that are not set below, and the expected bytes include them.
    text->Reset();
    m_Objects.push_back(text);
    text->SetText("Hi");
    text->SetAnchor(4);
    text->SetAlignment(1);
    text->SetPixelOffset(Vector2f(1.5f, -2));
    text->SetColor(ColorRGBA32(1, 2, 3, 4));
    CheckObjectStoredForm(*text,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).Align();
                              b.String("Hi");
                              // Anchor and alignment take 16 bits each, in line with the SInt16
                              // node checked further down, so the pair fills four bytes.
                              b.U16(4).U16(1).Align();
                              b.F32(1.5f).F32(-2).F32(1).F32(4);
                              b.Reference(0, 0).Reference(0, 0);
                              b.I32(0).I32(0);
                              // The colour is stored as one byte per channel, in the order red,
                              // green, blue, alpha.
                              b.U8(1).U8(2).U8(3).U8(4);
                              b.U8(1).U8(1);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*text, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ("SInt16", NodeAt(tree, "m_Anchor", &flags));
    EXPECT_EQ(uint32_t(kFieldScript), flags);
    EXPECT_EQ("Vector2f", NodeAt(tree, "m_PixelOffset", &flags));
    EXPECT_EQ(uint32_t(kFieldVectorOrColor), flags);
    EXPECT_EQ("ColorRGBA", NodeAt(tree, "m_Color"));
}
}  // namespace
