// Text meshes: where the laid-out block lands, what a change rebuilds, how the
// mesh reaches the mesh renderer, loading, and the stored form.

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Math/AABB.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::GetTextMeshGenerators;

namespace
{
const char kOnePassShader[] = "Shader \"Test/Text\" { SubShader { Pass { } } }";
// The cell font: every glyph fills its 6 by 12 cell, one line is 12 high.
constexpr float kCellWidth = 6, kLineHeight = 12;

// Gives the layout font round metrics, so that expected positions can be worked out by hand. The
// fixture owns the font, the material and the current game object; a test that destroys the game
// object itself must set m_GameObject back to null.
class TextMeshTest : public ::testing::Test
{
protected:
    TextMeshTest()
    {
        m_Font = NewLayoutTestFont();
        m_Font->m_LineSpacing = kLineHeight;
        // The height is negative because y points up in these rectangles: a glyph hangs from 0
        // down to -12.
        for (TextRenderingPrivate::CharacterInfo& info : m_Font->m_CharacterRects)
            info.vert = Rectf(0, 0, kCellWidth, -kLineHeight);
        // Comes after the loop, so that what is cached is the changed rectangles.
        m_Font->CacheCharacterRects();
        m_Font->m_PixelScale = 1;
        m_Material = Material::CreateMaterial(m_Shaders.Add(kOnePassShader), 0);
        // This is the material that SetupMeshRenderer puts into an empty first slot.
        m_Font->m_DefaultMaterial = m_Material;
    }
    ~TextMeshTest() override
    {
        // Users go before what they use: the text mesh with its game object, then the cached
        // layouts, then the material and the font. The shader scope is a member, so it outlives
        // this body and with it the material.
        if (m_GameObject != nullptr)
            DestroyObjectImmediate(m_GameObject);
        TextRenderingPrivate::FlushTextMeshGenerators();
        DestroySingleObject(m_Material);
        DestroySingleObject(m_Font);
    }

    // A text mesh of the cell font on a game object without a renderer.
    TextMesh& NewTextMesh(const char* text, bool active = true)
    {
        const char* components[] = {"Transform"};
        // Overwrites m_GameObject without destroying the former one, so a test that calls this
        // twice must destroy the first object in between.
        m_GameObject = &CreateGameObjectWithHideFlags("Text", active, 0, components, 1);
        auto& textMesh = *static_cast<TextMesh*>(
            AddComponentWithoutChecks(*m_GameObject, ClassID(TextMesh), nullptr));
        // Both setters rebuild the mesh, also on an inactive game object, so the mesh is already
        // filled on return. Tests that look for a later rebuild clear it first.
        textMesh.SetFont(m_Font);
        textMesh.SetText(text);
        return textMesh;
    }

    static std::vector<Vector3f> Positions(const Mesh& mesh)
    {
        // The vector needs its full size beforehand, since the mesh writes through a bare pointer.
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.ExtractVertexArray(positions.data());
        return positions;
    }
    // Measured from the vertices themselves, so it can be held against the bounds that the mesh
    // stores.
    static MinMaxAABB Extent(const Mesh& mesh)
    {
        MinMaxAABB box;
        box.Init();
        for (const Vector3f& p : Positions(mesh))
            box.Encapsulate(p);
        return box;
    }

    ShaderAssetScope m_Shaders;
    Font* m_Font = nullptr;
    Material* m_Material = nullptr;
    GameObject* m_GameObject = nullptr;
};

TEST_F(TextMeshTest, TheBlockIsPlacedByAnchorAlignmentAndScale)
{
    // "aa": a block 12 wide and 12 high. s = pixel scale x character size.
    const float w = 2 * kCellWidth, h = kLineHeight;
    // The scale s multiplies the block in x and y but not the z offset: the last row has s = 0.5,
    // so 12 by 12 becomes 6 by 6 while z stays 3. An upper anchor hangs the block below y = 0 and
    // a lower one stands it above. In the fourth row left alignment changes nothing, as a single
    // line fills the whole block.
    struct Case
    {
        const char* name;
        int anchor, alignment;
        float pixelScale, characterSize, offsetZ;
        Vector3f min, max;
    } cases[] = {
        {"middle centre", 4, 1, 0.5f, 2, 0, {-w / 2, -h / 2, 0}, {w / 2, h / 2, 0}},
        {"a 10-pixel line at pixel scale 0.1", 0, 0, 0.1f, 1, 0, {0, -1.2f, 0}, {1.2f, 0, 0}},
        {"lower right, right aligned", 8, 2, 1, 1, 0, {-w, 0, 0}, {0, h, 0}},
        {"upper centre, left aligned", 1, 0, 1, 1, 0, {-w / 2, -h, 0}, {w / 2, 0, 0}},
        {"middle left, centred, in front", 3, 1, 1, 0.5f, 3, {0, -h / 4, 3}, {w / 2, h / 4, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the text mesh is made, because a change to the font's field does not go
        // through a setter of the text mesh.
        m_Font->m_PixelScale = c.pixelScale;
        TextMesh& textMesh = NewTextMesh("aa");
        textMesh.SetAnchor(c.anchor);
        textMesh.SetAlignment(c.alignment);
        textMesh.SetCharacterSize(c.characterSize);
        textMesh.SetOffsetZ(c.offsetZ);
        textMesh.RebuildMesh();
        const Mesh& mesh = textMesh.GetMesh();
        ASSERT_EQ(12u, mesh.GetVertexCount());  // a quad per character and the line end
        const MinMaxAABB extent = Extent(mesh);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_FLOAT_EQ(c.min[axis], extent.m_Min[axis]) << axis;
            EXPECT_FLOAT_EQ(c.max[axis], extent.m_Max[axis]) << axis;
        }
        // The bounds go through the same transformation.
        const Vector3f boundsMin = mesh.GetBounds().GetMin(), boundsMax = mesh.GetBounds().GetMax();
        for (int axis = 0; axis < 3; ++axis)
        {
            // The bounds are kept as a centre and an extent, so getting the corners back can
            // round; hence a tolerance here where the vertices are compared more tightly.
            EXPECT_NEAR(c.min[axis], boundsMin[axis], 1e-5f) << axis;
            EXPECT_NEAR(c.max[axis], boundsMax[axis], 1e-5f) << axis;
        }
        DestroyObjectImmediate(m_GameObject);
        // Keeps the destructor from destroying the object again if this was the last row.
        m_GameObject = nullptr;
    }
}

TEST_F(TextMeshTest, OnlyAChangedValueRebuilds)
{
    // Each setter writes the value the text mesh starts with when change is false and another one
    // when it is true. Rich text starts as true, hence the negation, and the colours differ by a
    // single step of alpha, so a comparison that skipped alpha would fail.
    struct Case
    {
        const char* name;
        void (*set)(TextMesh&, Font* const fonts[2], bool change);
    } cases[] = {
        {"text", [](TextMesh& t, Font* const*, bool c) { t.SetText(c ? "ab" : "a"); }},
        {"font", [](TextMesh& t, Font* const* f, bool c) { t.SetFont(f[c ? 1 : 0]); }},
        {"font size", [](TextMesh& t, Font* const*, bool c) { t.SetFontSize(c ? 10 : 0); }},
        {"font style", [](TextMesh& t, Font* const*, bool c) { t.SetFontStyle(c ? 1 : 0); }},
        {"offset z", [](TextMesh& t, Font* const*, bool c) { t.SetOffsetZ(c ? 1.0f : 0.0f); }},
        {"alignment", [](TextMesh& t, Font* const*, bool c) { t.SetAlignment(c ? 2 : 0); }},
        {"anchor", [](TextMesh& t, Font* const*, bool c) { t.SetAnchor(c ? 4 : 0); }},
        {"character size",
         [](TextMesh& t, Font* const*, bool c) { t.SetCharacterSize(c ? 2.0f : 1.0f); }},
        {"line spacing",
         [](TextMesh& t, Font* const*, bool c) { t.SetLineSpacing(c ? 2.0f : 1.0f); }},
        {"tab size", [](TextMesh& t, Font* const*, bool c) { t.SetTabSize(c ? 8.0f : 4.0f); }},
        {"rich text", [](TextMesh& t, Font* const*, bool c) { t.SetRichText(!c); }},
        {"colour", [](TextMesh& t, Font* const*, bool c)
         { t.SetColor(c ? ColorRGBA32(255, 255, 255, 254) : ColorRGBA32(255, 255, 255, 255)); }},
    };
    // The size and the style each make one entry that drops its override.
    for (int i = 0; i < 2; ++i)
        TestLog::ExpectWarning(
            "Font size and style overrides are only supported for dynamic fonts.");
    Font* other = NewLayoutTestFont();
    Font* const fonts[2] = {m_Font, other};
    TextMesh& textMesh = NewTextMesh("a");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An emptied mesh and an emptied cache are the detectors: a rebuild would fill the mesh,
        // and a layout request would add an entry even if the mesh stayed empty.
        textMesh.GetMesh().Clear(false);
        TextRenderingPrivate::FlushTextMeshGenerators();
        // Writes the value already held, so neither detector may change.
        c.set(textMesh, fonts, false);
        EXPECT_EQ(0u, textMesh.GetMesh().GetVertexCount());
        EXPECT_EQ(0u, GetTextMeshGenerators().size());
        c.set(textMesh, fonts, true);
        EXPECT_NE(0u, textMesh.GetMesh().GetVertexCount());
        // Puts the starting value back for the next row. After the font row it also takes the text
        // mesh off the second font, and the next row's flush drops that font's layouts, so the
        // font can be destroyed at the end.
        c.set(textMesh, fonts, false);
    }
    DestroySingleObject(other);
}

TEST_F(TextMeshTest, AMeshRendererAddedLaterGetsTheMeshAndFillsOnlyAnEmptyFirstSlot)
{
    TextMesh& textMesh = NewTextMesh("a");
    // Adding the renderer is enough to connect the mesh: SetupMeshRenderer has not been called by
    // the test when the mesh is compared.
    auto* renderer =
        static_cast<MeshRenderer*>(AddComponent(*m_GameObject, ClassID(MeshRenderer), nullptr));
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(textMesh.GetMesh().GetInstanceID(), renderer->GetSharedMeshPPtr().GetInstanceID());
    // The renderer's slot comes with its reset after the add message: the
    // next connection fills it.
    ASSERT_EQ(1, renderer->GetMaterialCount());
    textMesh.SetupMeshRenderer();
    EXPECT_EQ(m_Material, renderer->GetMaterial(0));

    Material* own = Material::CreateMaterial(m_Shaders.Add(kOnePassShader), 0);
    renderer->SetMaterialAt(own, 0);
    // The slot now holds a material, so connecting again must leave it and not put the font's
    // default back.
    textMesh.SetupMeshRenderer();
    EXPECT_EQ(own, renderer->GetMaterial(0));
    DestroySingleObject(own);

    // An inactive game object's renderer is left alone.
    renderer->SetSharedMesh(PPtr<Mesh>());
    m_GameObject->Deactivate(kNormalDeactivate);
    textMesh.SetupMeshRenderer();
    EXPECT_EQ(0, renderer->GetSharedMeshPPtr().GetInstanceID());
}

TEST_F(TextMeshTest, LoadingRebuildsOnlyOnAnActiveGameObject)
{
    TextMesh& textMesh = NewTextMesh("ab", false);
    // The setters have filled the mesh even though the object is inactive, so it is emptied before
    // loading is tried.
    textMesh.GetMesh().Clear(false);
    textMesh.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(0u, textMesh.GetMesh().GetVertexCount());
    // Its next change rebuilds it.
    textMesh.SetText("abc");
    // Three characters and the line end make four quads, 16 vertices.
    EXPECT_EQ(16u, textMesh.GetMesh().GetVertexCount());

    // Activated before the mesh is cleared, so that a rebuild caused by the activation cannot pass
    // for one caused by loading.
    m_GameObject->Activate();
    textMesh.GetMesh().Clear(false);
    textMesh.OnAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(16u, textMesh.GetMesh().GetVertexCount());
}

TEST_F(TextMeshTest, ResetKeepsTheTextAndItsLooks)
{
    // This object has neither a game object nor a font, so the setters have to work without both.
    // The fixture does not know it, and the test destroys it itself.
    auto& textMesh = *NewObjectOfClass<TextMesh>();
    textMesh.SetText("ab");
    textMesh.SetFontSize(12);
    textMesh.SetColor(ColorRGBA32(1, 2, 3, 4));
    textMesh.SetOffsetZ(2);
    textMesh.SetAnchor(4);
    // Splits the fields in two: text, font size and colour survive, while the z offset and the
    // anchor set above go back to 0. Character size and tab size get their starting values of 1
    // and 4.
    textMesh.Reset();
    EXPECT_EQ("ab", textMesh.GetText());
    EXPECT_EQ(12, textMesh.GetFontSize());
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), textMesh.GetColor());
    EXPECT_EQ(0.0f, textMesh.GetOffsetZ());
    EXPECT_EQ(0, textMesh.GetAnchor());
    EXPECT_EQ(1.0f, textMesh.GetCharacterSize());
    EXPECT_EQ(4.0f, textMesh.GetTabSize());
    DestroySingleObject(&textMesh);
}

TEST_F(TextMeshTest, TheStoredFormRoundTripsInEveryBackend)
{
    auto* textMesh = NewObjectOfClass<TextMesh>();
    // Fills the fields that are not set below, such as the line spacing of 1 and the tab size of
    // 4, which appear among the expected bytes.
    textMesh->Reset();
    textMesh->SetText("Hi");
    textMesh->SetOffsetZ(-1);
    textMesh->SetCharacterSize(0.5f);
    textMesh->SetAnchor(4);
    textMesh->SetAlignment(2);
    textMesh->SetFontSize(20);
    textMesh->SetFontStyle(3);
    textMesh->SetRichText(false);
    textMesh->SetColor(ColorRGBA32(1, 2, 3, 4));
    CheckObjectStoredForm(*textMesh,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0);
                              b.String("Hi");
                              b.F32(-1).F32(0.5f).F32(1);
                              // Anchor and alignment take 16 bits each and together fill four
                              // bytes, so the float after them needs no padding. The single byte
                              // for rich text does, hence the Align there.
                              b.U16(4).U16(2);
                              b.F32(4).I32(20).I32(3);
                              b.U8(0).Align();
                              b.Reference(0, 0);
                              b.U8(1).U8(2).U8(3).U8(4);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*textMesh, tree, kNoTransferOptions);
    // Starts at a value other than the expected 0, so the check fails if NodeAt leaves it
    // untouched.
    uint32_t flags = 1;
    EXPECT_EQ("SInt16", NodeAt(tree, "m_Anchor", &flags));
    EXPECT_EQ(0u, flags);
    EXPECT_EQ("PPtr<Font>", NodeAt(tree, "m_Font"));
    EXPECT_EQ("ColorRGBA", NodeAt(tree, "m_Color"));
    // The type tree describes the colour as one 32-bit number, while the expected bytes above list
    // its four channels in the order red, green, blue, alpha.
    EXPECT_EQ("unsigned int", NodeAt(tree, "m_Color.rgba"));
    EXPECT_EQ("Array", NodeAt(tree, "m_Text.Array", &flags));
    // The align flag is masked out, so the array node may carry it or not; apart from that it must
    // be hidden and nothing else.
    EXPECT_EQ(uint32_t(kFieldHidden), flags & ~uint32_t(kFieldAlignAfter));
    DestroySingleObject(textMesh);
}
}  // namespace
