// Masks clip the maskable graphics below them through shared stencil copies of
// their materials, counted per material and stencil ID, and draw their own
// graphic through a copy that writes colour or not.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/UI/Mask.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"

namespace
{
using TavixEngine::UI::Mask;
using TavixEngine::UI::StencilMaterial;

// Each test starts with an empty canvas whose rect is m_Root, and builds its masks and graphics
// below it. Most then render and look at the engine material that a graphic's renderer ended up
// with.
class MaskTest : public GraphicTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the canvas is created with what it provides.
        GraphicTest::SetUp();
        m_Root = RectOf(NewCanvas("Canvas"));
    }
    // A raw image with a mask on it.
    Mask* NewMask(const char* name, RectTransform* parent, bool withGraphic = true)
    {
        // The graphic goes on before the mask, so the object already has one when the mask
        // arrives. Passing withGraphic as false leaves a mask with nothing to draw into the
        // stencil.
        RectTransform* rect = NewUIRect(name, parent, 0, 0, 100, 100);
        if (withGraphic)
            AddTo<RawImage>(rect);
        return AddTo<Mask>(rect);
    }
    // The engine material the graphic's renderer draws with.
    static ::Material* DrawnWith(Graphic* graphic)
    {
        // The renderer stores an instance ID, not a pointer. The result is null when the ID no
        // longer resolves or names something other than a material.
        return dynamic_cast<::Material*>(
            Object::IDToPointer(EngineRenderer(graphic).GetMaterial()));
    }
    static float Property(::Material* material, const char* name)
    {
        return material->GetFloat(FastPropertyName::NameToIndex(name));
    }
    static int CopyCount(::Material* copy)
    {
        // The list may not exist yet, which counts as no copies. Entries hold script materials, so
        // they are matched to the engine material by instance ID, and a material without an entry
        // gives 0.
        auto* entries = StencilMaterial::m_List;
        for (int32_t i = 0; entries != nullptr && i < entries->get_Count(); ++i)
            if (TavixEngine::EngineSelf<::Material>(entries->get_Item(i)->customMat)
                    .GetInstanceID() == copy->GetInstanceID())
                return entries->get_Item(i)->count;
        return 0;
    }

    RectTransform* m_Root = nullptr;
};

TEST_F(MaskTest, EachEnabledMaskAboveDoublesTheStencilIDUpToEightLevels)
{
    struct Case
    {
        int masks;
        float stencil;
    };
    // The ID has one low bit set for each enabled mask above: 1 is binary 1, 2 masks give 11 or 3,
    // and 3 give 111 or 7. Nine masks still give 255, since only eight bits are used.
    for (const Case c : {Case{1, 1.0f}, Case{2, 3.0f}, Case{3, 7.0f}, Case{9, 255.0f}})
    {
        RectTransform* parent = m_Root;
        // Each mask becomes the parent of the next, so the image ends up below the whole chain.
        for (int i = 0; i < c.masks; ++i)
            parent = As<RectTransform>(NewMask("Mask", parent)->get_transform());
        RawImage* image = NewRawImage("Image", parent, 0, 0, 10, 10);
        Render();
        ::Material* drawn = DrawnWith(image);
        ASSERT_NE(drawn, nullptr) << c.masks;
        EXPECT_EQ(Property(drawn, "_Stencil"), c.stencil) << c.masks;
        EXPECT_EQ(Property(drawn, "_StencilComp"), 3.0f) << c.masks;
        EXPECT_EQ(drawn->GetHideFlags(), 61) << c.masks;
        EXPECT_NE(drawn, GetDefaultCanvasMaterial()) << c.masks;
        // Destroying the outermost mask takes the nested ones and the image with it, so the next
        // case finds its own chain as child 0.
        Destroy(As<RectTransform>(m_Root->GetChild(0)));
        ScriptFrame();
    }
}

TEST_F(MaskTest, AGraphicThatIsNotMaskableOrUnderADisabledMaskDrawsWithItsOwnMaterial)
{
    Mask* mask = NewMask("Mask", m_Root);
    auto* maskRect = As<RectTransform>(mask->get_transform());
    // Both images sit under the same mask, and only the maskable setting differs.
    RawImage* free = NewRawImage("Free", maskRect, 0, 0, 10, 10);
    free->set_maskable(false);
    RawImage* image = NewRawImage("Image", maskRect, 0, 0, 10, 10);
    Render();
    EXPECT_EQ(DrawnWith(free), GetDefaultCanvasMaterial());
    EXPECT_NE(DrawnWith(image), GetDefaultCanvasMaterial());

    mask->set_enabled(false);
    Render();
    // The image still asks to be masked, but with no enabled mask above it the stencil value is 0,
    // and a value of 0 means no copy is made.
    EXPECT_TRUE(image->m_IncludeForMasking);
    EXPECT_EQ(image->m_StencilValue, 0);
    EXPECT_EQ(DrawnWith(image), GetDefaultCanvasMaterial());
}

TEST_F(MaskTest, ImagesOfOneMaterialShareOneCopyUntilTheLastLetsGo)
{
    auto* maskRect = As<RectTransform>(NewMask("Mask", m_Root)->get_transform());
    RawImage* first = NewRawImage("First", maskRect, 0, 0, 10, 10);
    RawImage* second = NewRawImage("Second", maskRect, 20, 0, 10, 10);
    Render();
    ::Material* copy = DrawnWith(first);
    ASSERT_NE(copy, GetDefaultCanvasMaterial());
    // The same pointer is expected, not merely an equal material, and the count records one use
    // for each image.
    EXPECT_EQ(DrawnWith(second), copy);
    EXPECT_EQ(CopyCount(copy), 2);
    // The ID is kept because the copy is about to be destroyed. Looking up an ID then gives null,
    // where the old pointer would dangle.
    const int id = copy->GetInstanceID();

    // Disabling an image gives up one use. The count falls from 2 to 1 and the copy lives on for
    // the second image; at 0 the copy is destroyed and its list entry removed.
    first->set_enabled(false);
    ScriptFrame();
    ASSERT_NE(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(CopyCount(copy), 1);
    second->set_enabled(false);
    ScriptFrame();
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(StencilMaterial::m_List->get_Count(), 0);
}

TEST_F(MaskTest, AMaterialWithoutAStencilReferenceWarnsAndDrawsUnmasked)
{
    auto* maskRect = As<RectTransform>(NewMask("Mask", m_Root)->get_transform());
    RawImage* image = NewRawImage("Image", maskRect, 0, 0, 10, 10);
    TavixEngine::Material* plain = NewMaterial("Tests/Plain");
    // The warning quotes the material's name, so it has to be set before the text can match.
    plain->set_name(System::String::New("Plain"));
    const std::string warning =
        "The material Plain has no \"_Stencil\" property and cannot be masked.";
    // One warning is expected for each time the masked material is worked out: at the first render
    // after the material is set, and again after it is marked dirty. The failed attempt isn't
    // remembered.
    TestLog::ExpectWarning(warning);
    TestLog::ExpectWarning(warning);
    image->set_material(plain);
    Render();
    EXPECT_EQ(DrawnWith(image), &TavixEngine::EngineSelf<::Material>(plain));
    image->SetMaterialDirty();
    Render();
}

TEST_F(MaskTest, AMaskWithoutAGraphicIsNotEnabledButItsChildrenStillRecompute)
{
    Mask* mask = NewMask("Mask", m_Root, false);
    RawImage* image = NewRawImage("Image", As<RectTransform>(mask->get_transform()), 0, 0, 10, 10);
    Render();
    // The component itself is enabled, but without a graphic the mask doesn't count as enabled, so
    // the image below it adds no stencil level.
    EXPECT_FALSE(mask->MaskEnabled());
    EXPECT_EQ(DrawnWith(image), GetDefaultCanvasMaterial());
    EXPECT_FALSE(EngineRenderer(image).IsMask());

    // The flag is cleared by hand so that finding it set afterwards can only be the work of
    // disabling the mask. Children are told to recompute even though this mask was not clipping
    // them.
    image->m_ShouldRecalculate = false;
    mask->set_enabled(false);
    EXPECT_TRUE(image->m_ShouldRecalculate);
    EXPECT_TRUE(image->m_MaterialDirty);
}

TEST_F(MaskTest, TheMaskGraphicsCopyWritesColourOnlyWhileItIsShown)
{
    Mask* mask = NewMask("Mask", m_Root);
    auto* graphic = mask->get_graphic();
    Render();
    ::Material* shown = DrawnWith(graphic);
    ASSERT_NE(shown, GetDefaultCanvasMaterial());
    EXPECT_TRUE(EngineRenderer(graphic).IsMask());
    // The two values differ in colour output only: 15 lets colour through and 0 writes none.
    EXPECT_EQ(Property(shown, "_ColorMask"), 15.0f);
    EXPECT_EQ(shown->GetHideFlags(), 61);

    mask->set_showMaskGraphic(false);
    Render();
    ::Material* hidden = DrawnWith(graphic);
    EXPECT_EQ(Property(hidden, "_ColorMask"), 0.0f);
    // Hiding the graphic doesn't end the masking; its renderer is still flagged as a mask, so the
    // children stay clipped.
    EXPECT_TRUE(EngineRenderer(graphic).IsMask());
}

TEST_F(MaskTest, DisablingAMaskDestroysItsCopyAndClearsTheMaskFlag)
{
    Mask* mask = NewMask("Mask", m_Root);
    auto* graphic = mask->get_graphic();
    Render();
    // The ID is kept in place of a pointer, because the copy is gone by the time it is looked up.
    const int copy = EngineRenderer(graphic).GetMaterial();
    ASSERT_NE(copy, GetDefaultCanvasMaterial()->GetInstanceID());

    mask->set_enabled(false);
    // The flag is cleared by the disabling call itself, before any frame or render. The copy is
    // checked a frame later, and the graphic's own material after the next render.
    EXPECT_FALSE(EngineRenderer(graphic).IsMask());
    ScriptFrame();
    EXPECT_EQ(Object::IDToPointer(copy), nullptr);
    Render();
    EXPECT_EQ(DrawnWith(graphic), GetDefaultCanvasMaterial());
}
}  // namespace
