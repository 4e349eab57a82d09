// UI texts: the stored typography record and its load clamp, the tracker that
// rebuilds the texts of a font whose glyph texture was rebuilt, and the text
// graphic's dirtying, generation settings, scaling, snapping and layout sizes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/FontUpdateTracker.h"
#include "ScriptInterface/UI/LayoutFitters.h"
#include "ScriptInterface/UI/LayoutGroup.h"
#include "ScriptInterface/UI/Tests/World/TextFixture.h"
#include "ScriptInterface/UI/Tests/World/UIAssemblyFixture.h"

namespace TextScripts
{
using namespace TavixEngine::UI;

// The member list is expanded twice, in the class body and in the registration at the end of the
// file, so a new member is added here once and both stay in step.
#define RAISE_FONT_REBUILT_MEMBERS(X) X(Field, TavixEngine::Font*, font, kScriptingFieldPublic)

// Raises the glyph-texture notification of its font while it fills its vertices.
class RaiseFontRebuilt : public MaskableGraphic
{
    TAVIX_MANAGED_CLASS(RaiseFontRebuilt, MaskableGraphic)

    void OnFillVBO(VertexList* vbo) override
    {
        // Raised before the base class fills the vertices, so the notification arrives in the
        // middle of the canvas's graphic pass and not between two frames.
        TavixEngine::Font::InvokeTextureRebuilt_Internal(font);
        MaskableGraphic::OnFillVBO(vbo);
    }

    TAVIX_MANAGED_MEMBERS(RAISE_FONT_REBUILT_MEMBERS)
};

#define DIRTY_COUNTER_MEMBERS(X)                                                                   \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Method, Bump)

// Turns the dirty-vertices callback into a number a test can compare: each call of Bump adds one.
class DirtyCounter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DirtyCounter, TavixEngine::MonoBehaviour)

    void Bump() { ++count; }

    TAVIX_MANAGED_MEMBERS(DIRTY_COUNTER_MEMBERS)
};
}  // namespace TextScripts

namespace
{
namespace TE = TavixEngine;
using GraphicScripts::CountVertices;
using TE::Vector2;
using TE::UI::FontData;
using TE::UI::FontUpdateTracker;
using TE::UI::Text;

// The times the graphic of its object asked for new vertices.
TextScripts::DirtyCounter* CountDirtyVertices(TE::UI::Graphic* graphic)
{
    // The counter is a component on the graphic's own object. It counts only from this call on, so
    // tests render first and attach it afterwards, which leaves the dirtying done by the set-up
    // out of the count.
    auto* counter = GraphicScene::AddTo<TextScripts::DirtyCounter>(
        As<TE::RectTransform>(graphic->get_transform()));
    graphic->RegisterDirtyVerticesCallback(
        TE::Events::EventAction<>::Bind<&TextScripts::DirtyCounter::Bump>(counter));
    return counter;
}

class FontDataTest : public GraphicTest
{
};

TEST_F(FontDataTest, TheDefaultRecordDiffersFromADirectlyMadeOne)
{
    FontData* defaults = FontData::get_defaultFontData();
    FontData* made = New<FontData>();
    struct Case
    {
        const char* field;
        double defaultValue, madeValue;
    };
    // Numbers, flags and the alignment are all turned into doubles so that one table and one loop
    // can compare them. The order of the rows must match the expected table below.
    const Case cases[] = {
        {"font size", double(defaults->m_FontSize), double(made->m_FontSize)},
        {"minimum size", double(defaults->m_MinSize), double(made->m_MinSize)},
        {"maximum size", double(defaults->m_MaxSize), double(made->m_MaxSize)},
        {"alignment", double(defaults->m_TextAlignment), double(made->m_TextAlignment)},
        {"rich text", double(defaults->m_RichText), double(made->m_RichText)},
        {"best fit", double(defaults->m_BestFit), double(made->m_BestFit)},
        {"line spacing", double(defaults->m_LineSpacing), double(made->m_LineSpacing)},
    };
    // Each pair is the default record's value, then that of a record made with New. The first row
    // says a font size of 14 against 0, the fifth that rich text is on against off.
    const double expected[][2] = {{14, 0}, {10, 0}, {40, 0}, {0, 0}, {1, 0}, {0, 0}, {1, 0}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(cases[i].defaultValue, expected[i][0]) << cases[i].field;
        EXPECT_EQ(cases[i].madeValue, expected[i][1]) << cases[i].field;
    }
    EXPECT_EQ(defaults->m_Font, nullptr);
    EXPECT_NE(defaults, FontData::get_defaultFontData());  // a new record each time
}

TEST_F(FontDataTest, ALoadedRecordHasItsSizesClampedToZeroTo300)
{
    WithUIAssembly assemblies;
    auto* source = static_cast<Text*>(ScriptingObjectNew(Text::GetScriptingClassStatic()));
    source->m_FontData = New<FontData>();
    // One value for each way through the clamp: 500 lies above the range and comes back as 300, 12
    // lies inside and is unchanged, and -3 lies below and comes back as 0.
    source->m_FontData->m_FontSize = 500;
    source->m_FontData->m_MinSize = 12;
    source->m_FontData->m_MaxSize = -3;
    source->m_Text = System::String::New("kept");
    // The bytes written from the source are read into a second object, so the values checked below
    // can only have come through the load.
    auto* target = static_cast<Text*>(ScriptingObjectNew(Text::GetScriptingClassStatic()));
    FieldTests::HeldCache cache(Text::GetScriptingClassStatic());
    TypeTree tree;
    FieldTests::GenerateFieldTree(source, cache.cache, tree);
    Bytes bytes = FieldTests::WriteFields(source, cache.cache);
    // Asserted, since a read that ran out of bounds would make the checks of the single fields
    // below meaningless.
    ASSERT_FALSE(FieldTests::ReadFieldsMatched(tree, bytes, target, cache.cache).outOfBounds);
    ASSERT_NE(target->m_FontData, nullptr);
    EXPECT_EQ(target->m_FontData->m_FontSize, 300);
    EXPECT_EQ(target->m_FontData->m_MinSize, 12);
    EXPECT_EQ(target->m_FontData->m_MaxSize, 0);
    EXPECT_EQ(target->m_Text->ToUTF8(), "kept");
}

class FontTrackerTest : public TextTest
{
protected:
    // Counts the matches instead of stopping at the first, so a text that was listed twice would
    // give 2 and fail a check for 1. A font without a list gives 0.
    static int Entries(TE::Font* font, Text* text)
    {
        FontUpdateTracker::TextList* texts = nullptr;
        if (!FontUpdateTracker::trackedTexts->TryGetValue(font, texts))
            return 0;
        int found = 0;
        for (int32_t i = 0; i < texts->get_Count(); ++i)
            found += texts->get_Item(i) == text ? 1 : 0;
        return found;
    }
};

TEST_F(FontTrackerTest, ATextIsTrackedOnceUnderItsFontAndMovesWithIt)
{
    TE::Font* first = m_Fonts.Bitmap();
    TE::Font* second = m_Fonts.Bitmap();
    Text* text = NewText("Label", first, "abc", 0, 0, 100, 20);
    // Giving the label its font has already tracked it, so this is a second request for the same
    // text and font. The entry count must still be 1.
    FontUpdateTracker::TrackText(text);
    EXPECT_EQ(Entries(first, text), 1);
    text->set_font(second);
    EXPECT_EQ(Entries(first, text), 0);
    EXPECT_EQ(Entries(second, text), 1);
    text->set_enabled(false);
    EXPECT_EQ(Entries(second, text), 0);
    // The font keeps its place in the table when its last text leaves; only the text is taken out
    // of the list. Code that looks up a font must therefore expect an empty list as well as a
    // missing one.
    FontUpdateTracker::TextList* emptied = nullptr;
    EXPECT_TRUE(FontUpdateTracker::trackedTexts->TryGetValue(second, emptied));
}

TEST_F(FontTrackerTest, ARebuiltFontDirtiesEachOfItsTextsOnceAndNoneOfAnotherFont)
{
    TE::Font* rebuilt = m_Fonts.Bitmap();
    TE::Font* other = m_Fonts.Bitmap();
    Text* a = NewText("A", rebuilt, "a", 0, 0, 100, 20);
    Text* b = NewText("B", rebuilt, "b", 0, 30, 100, 20);
    Text* c = NewText("C", other, "c", 0, 60, 100, 20);
    // Works off the rebuilds queued by creating the labels. Without it they would still be queued
    // below, and the checks after the notification would prove nothing.
    Render();
    auto* countA = CountDirtyVertices(a);
    auto* countB = CountDirtyVertices(b);
    auto* countC = CountDirtyVertices(c);
    // Both texts of this font must be dirtied once each. The third label hangs on another font, so
    // its count stays 0 and it is not queued.
    TE::Font::InvokeTextureRebuilt_Internal(rebuilt);
    EXPECT_EQ(countA->count, 1);
    EXPECT_EQ(countB->count, 1);
    EXPECT_EQ(countC->count, 0);
    EXPECT_TRUE(Queued(a));
    EXPECT_TRUE(Queued(b));
    EXPECT_FALSE(Queued(c));
}

TEST_F(FontTrackerTest, ADestroyedTextInTheListDoesNotMakeTheNextOneMissItsRebuild)
{
    TE::Font* font = m_Fonts.Bitmap();
    // Given a font while disabled: tracked, and never untracked by a disable.
    Text* gone = NewText("Gone", nullptr, "x", 0, 0, 100, 20);
    gone->set_enabled(false);
    gone->set_font(font);
    Text* live = NewText("Live", font, "y", 0, 30, 100, 20);
    Render();
    // The destroyed text joined the list first, so it stands ahead of the live one, and the checks
    // below make sure that it is still there when the notification comes.
    DestroyObjectImmediate(&TE::EngineSelf<::MonoBehaviour>(gone));
    ASSERT_EQ(Entries(font, gone), 1);
    ASSERT_TRUE(gone->IsDestroyed());
    auto* count = CountDirtyVertices(live);
    // The walk over the list drops the destroyed entry. Taking out index 0 moves the live text
    // from index 1 to 0, so a walk that went on to index 1 would pass it by and its count would
    // stay 0.
    TE::Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(count->count, 1);
    EXPECT_EQ(Entries(font, gone), 0);
}

TEST_F(FontTrackerTest, ARebuildDuringTheGraphicPassRebuildsTheTextsInThatPass)
{
    TE::Font* font = m_Fonts.Bitmap();
    Text* text = NewText("Label", font, "abc", 0, 0, 100, 20);
    // Sits on the label's object and counts how often the label's vertices are generated, while
    // the raiser is a separate graphic that uses the same font.
    auto* counter = AddTo<CountVertices>(As<RectTransform>(text->get_transform()));
    auto* raiser = AddTo<TextScripts::RaiseFontRebuilt>(NewUIRect("Raiser", m_Root, 0, 40, 10, 10));
    raiser->font = font;
    Render();
    const int before = counter->calls;
    // Only the raiser is dirtied, so one more generation of the label can come from nothing but
    // the notification raised while the raiser fills its vertices.
    raiser->SetVerticesDirty();
    Render();
    EXPECT_EQ(counter->calls, before + 1);
    // The single Render above was enough: the label was rebuilt within that pass and was not left
    // waiting for the next one.
    EXPECT_FALSE(Queued(text));
    // Three glyphs of 4 vertices make 12, and the end quad adds 4.
    EXPECT_EQ(EngineRenderer(text).GetVertexCount(), 16);  // and the generator's end quad
}

TEST_F(FontTrackerTest, ARebuildRaisedByATextsOwnGenerationLeavesThatTextAlone)
{
    // At size 70, twenty glyphs of DejaVu Sans fill the 256 by 256 glyph texture.
    constexpr int kSize = 70;
    TE::Font* font = m_Fonts.Dynamic();
    // These 18 letters and the 2 of the next label are the twenty glyphs that fill the texture.
    // The third label starts empty so that it adds none in the first pass.
    Text* filler = NewText("Filler", font, "ABCDEFGHIJKLMNOPQR", 0, 0, 4000, 100);
    Text* other = NewText("Other", font, "ST", 0, 100, 400, 100);
    Text* own = NewText("Own", font, "", 0, 200, 4000, 100);
    for (Text* text : {filler, other, own})
        text->set_fontSize(kSize);
    Render();
    auto* otherCalls = AddTo<CountVertices>(As<RectTransform>(other->get_transform()));
    auto* ownCalls = AddTo<CountVertices>(As<RectTransform>(own->get_transform()));
    // A disabled text leaves its font's list, so it gets no notification and its 18 letters are
    // not generated again in the later frame. That makes room for the new glyphs once the texture
    // is rebuilt.
    filler->set_enabled(false);

    // A later frame: the new glyphs do not fit, so the texture is rebuilt with
    // this frame's glyphs while the text generates.
    ScriptFrame();
    // Six lower-case letters, none of which the first pass put into the texture.
    own->set_text(System::String::New("abcdef"));
    Render();
    EXPECT_EQ(otherCalls->calls, 1);  // rebuilt by the notification
    EXPECT_EQ(ownCalls->calls, 1);    // generated once, not dirtied by its own rebuild
    EXPECT_FALSE(Queued(own));
    EXPECT_FALSE(Queued(other));
}

class TextGraphicTest : public TextTest
{
};

TEST_F(TextGraphicTest, ClearingATextDirtiesItsVerticesButNotItsLayout)
{
    // The rect starts 10 wide, narrower than the string, so the width of 30 checked below must
    // have come from the fitter.
    Text* text = NewText("Label", m_Fonts.Bitmap(), "Hello", 0, 0, 10, 20);
    auto* fitter = AddTo<TE::UI::ContentSizeFitter>(As<RectTransform>(text->get_transform()));
    fitter->set_horizontalFit(TE::UI::FitMode::PreferredSize);
    Render();
    const float width = text->get_rectTransform()->get_rect().m_Width;
    EXPECT_EQ(width, 30.0f);  // five glyphs of 6
    EXPECT_GT(EngineRenderer(text).GetVertexCount(), 0);

    // Clearing the string asks for new vertices only. No layout pass follows, so the fitter
    // doesn't run and the rect stays 30 wide although the preferred width is now 0.
    text->set_text(nullptr);
    EXPECT_TRUE(text->m_VertsDirty);
    Render();
    EXPECT_EQ(text->get_rectTransform()->get_rect().m_Width, width);  // the old size
    EXPECT_EQ(text->get_preferredWidth(), 0.0f);

    // Going from no text to some dirties the layout again, and the fitter sets two glyphs of 6,
    // which is 12.
    text->set_text(System::String::New("Hi"));
    Render();
    EXPECT_EQ(text->get_rectTransform()->get_rect().m_Width, 12.0f);
}

TEST_F(TextGraphicTest, TheSameTextOrAnEqualPropertyDirtiesNothing)
{
    Text* text = NewText("Label", m_Fonts.Bitmap(), "Hello", 0, 0, 100, 20);
    Render();
    auto* count = CountDirtyVertices(text);
    // A new string object with the same characters, so the setter has to compare the contents and
    // not the reference.
    text->set_text(System::String::New("Hello"));
    // Each value from here on is the one the label already has; the 10 was taken over from the
    // bitmap font when the label was made.
    text->set_fontSize(10);
    text->set_alignment(TextAnchor::UpperLeft);
    text->set_lineSpacing(1.0f);
    text->set_font(text->get_font());
    EXPECT_EQ(count->count, 0);
    EXPECT_FALSE(Queued(text));
    // One real change shows that the counter is connected, so the 0 above means that nothing was
    // dirtied.
    text->set_lineSpacing(1.5f);
    EXPECT_EQ(count->count, 1);
}

TEST_F(TextGraphicTest, ATextWithoutAFontDrawsNothingAndKeepsItsOldVertices)
{
    Text* never = NewText("Never", nullptr, "Hello", 0, 0, 100, 20);
    Text* lost = NewText("Lost", m_Fonts.Bitmap(), "Hello", 0, 30, 100, 20);
    Render();
    EXPECT_EQ(EngineRenderer(never).GetVertexCount(), 0);
    // Five glyphs and the end quad, 6 quads of 4 vertices.
    ASSERT_EQ(EngineRenderer(lost).GetVertexCount(), 24);
    lost->set_font(nullptr);
    // Losing the font does queue a rebuild, but that rebuild generates nothing and leaves the
    // renderer's 24 vertices in place. The label that never had a font has 0 for the same reason.
    EXPECT_TRUE(Queued(lost));
    Render();
    EXPECT_EQ(EngineRenderer(lost).GetVertexCount(), 24);
}

TEST_F(TextGraphicTest, ADynamicFontLaysOutAtTheCanvasScaleAndComesBackInCanvasUnits)
{
    auto* canvas = TE::ManagedOf<TE::Canvas>(m_Canvas);
    canvas->set_scaleFactor(2.0f);
    Text* text = NewText("Label", m_Fonts.Dynamic(), "Ab", 0, 0, 100, 40);
    text->set_fontSize(20);
    EXPECT_EQ(text->get_pixelsPerUnit(), 2.0f);
    const TE::TextLayoutSettings settings = text->GetGenerationSettings(Vector2{100, 40});
    EXPECT_EQ(settings.scaleFactor, 2.0f);
    // The sizes are passed on unscaled, 20 and the default record's maximum of 40, with the factor
    // 2 beside them. Multiplying them here as well would apply the canvas scale twice.
    EXPECT_EQ(settings.fontSize, 20);
    EXPECT_EQ(settings.bestFitMaxSize, 40);
    Render();
    TE::UI::VertexList* generated = text->get_cachedTextGenerator()->get_vertices();
    const ::CanvasRenderer& renderer = EngineRenderer(text);
    ASSERT_EQ(renderer.GetVertexCount(), generated->get_Count());
    ASSERT_GT(renderer.GetVertexCount(), 0);
    for (int i = 0; i < renderer.GetVertexCount(); ++i)
    {
        // The generator works in pixels and the renderer in canvas units, so at scale 2 a vertex
        // at pixel 30 ends up at 15. Halving a float is exact here, which is why the positions are
        // compared without a tolerance.
        const TE::UIVertex pixel = generated->get_Item(i);
        EXPECT_EQ(renderer.GetVertices()[i].position.x, pixel.position.x * 0.5f) << i;
        EXPECT_EQ(renderer.GetVertices()[i].position.y, pixel.position.y * 0.5f) << i;
    }
}

TEST_F(TextGraphicTest, PixelsPerUnitOfAFixedSizeFontIsItsOwnSizeOverTheRecordsSize)
{
    struct Case
    {
        int ownSize;
        int recordSize;
        bool onCanvas;
        float expected;
    };
    // On a canvas the result is own size over record size: 32 / 16 is 2 and 10 / 40 is 0.25.
    // Without a canvas it is 1 whatever the sizes are, and a record size of 0 also gives 1 instead
    // of a division by zero.
    const Case cases[] = {
        {32, 16, true, 2.0f}, {32, 16, false, 1.0f}, {32, 0, true, 1.0f}, {10, 40, true, 0.25f}};
    RectTransform* loose = NewPlainRect("No canvas");
    for (const Case& c : cases)
    {
        Text* text = NewText("Label", m_Fonts.Bitmap(c.ownSize), "x", 0, 0, 10, 10,
                             c.onCanvas ? m_Root : loose);
        // Replaces the size NewText took from the font, which would have made the ratio 1 in every
        // case.
        text->set_fontSize(c.recordSize);
        EXPECT_EQ(text->get_pixelsPerUnit(), c.expected)
            << c.ownSize << " over " << c.recordSize << (c.onCanvas ? "" : " without canvas");
        const TE::TextLayoutSettings settings = text->GetGenerationSettings(Vector2{10, 10});
        EXPECT_EQ(settings.fontSize, 0);  // sizes only for dynamic fonts
        EXPECT_EQ(settings.scaleFactor, c.expected);
    }
}

TEST_F(TextGraphicTest, AWrappedTextUnderAGroupGetsItsHeightFromTheWidthTheGroupGaveIt)
{
    RectTransform* column = NewPlainRect("Column", m_Root);
    column->set_sizeDelta(Vector2{60, 10});
    auto* group = AddTo<TE::UI::VerticalLayoutGroup>(column);
    // With expansion off the group gives the label its preferred height and no share of spare
    // room, so the two heights can be compared below.
    group->set_childForceExpandHeight(false);
    auto* fitter = AddTo<TE::UI::ContentSizeFitter>(column);
    fitter->set_verticalFit(TE::UI::FitMode::PreferredSize);
    // Ten words of 4 glyphs with spaces: 5 words (24 + 5 each) fit in 60.
    Text* text =
        NewText("Label", m_Fonts.Bitmap(), "abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd", 0,
                0, 300, 10, column);
    Render();
    // The label was made 300 wide; the group has cut it to the column's 60. This has to happen
    // before the heights are worked out, because the number of wrapped lines depends on the width.
    EXPECT_EQ(text->get_rectTransform()->get_rect().m_Width, 60.0f);
    const float height = column->get_rect().m_Height;
    // The height travels upwards: the label's preferred height goes to the group, and the fitter
    // makes the column just as high.
    EXPECT_EQ(text->get_rectTransform()->get_rect().m_Height, height);
    EXPECT_EQ(height, text->get_preferredHeight());
    // More lines than at 300 wide, where it is one line of 12.
    EXPECT_GT(height, 12.0f);
}

TEST_F(TextGraphicTest, TheAnchorPivotOfEachAlignment)
{
    // Anchors 0 to 8 run left to right and then top to bottom, so x is half the remainder by 3 and
    // y is 1 minus half the quotient. For 5 that is x = 2 / 2 = 1 and y = 1 - 1 / 2 = 0.5. Values
    // outside that range, here 9 and -1, give (0, 0).
    const std::pair<int, Vector2> cases[] = {
        {0, {0, 1}}, {1, {0.5f, 1}}, {2, {1, 1}}, {3, {0, 0.5f}}, {4, {0.5f, 0.5f}}, {5, {1, 0.5f}},
        {6, {0, 0}}, {7, {0.5f, 0}}, {8, {1, 0}}, {9, {0, 0}},    {-1, {0, 0}}};
    for (const auto& [anchor, pivot] : cases)
    {
        const Vector2 got = Text::GetTextAnchorPivot(TextAnchor(anchor));
        EXPECT_EQ(got.x, pivot.x) << anchor;
        EXPECT_EQ(got.y, pivot.y) << anchor;
    }
}

TEST_F(TextGraphicTest, TheFontMaterialsTextureElseTheOwnMaterialsElseWhite)
{
    Text* text = NewText("Label", m_Fonts.Dynamic(), "a", 0, 0, 10, 10);
    TE::Texture* fontTexture = text->get_font()->get_material()->get_primaryTexture();
    ASSERT_NE(fontTexture, nullptr);
    EXPECT_EQ(text->get_mainTexture(), fontTexture);
    // With no material on the font and none set on the label, the choice falls through to the
    // shared white texture.
    text->set_font(m_Fonts.Bitmap());  // no material
    EXPECT_EQ(text->get_mainTexture(), TE::UI::Graphic::s_WhiteTexture);
    TE::Material* own = NewMaterial("UI/Default");
    // The font still has no material, so the label's own one now decides.
    text->set_material(own);
    EXPECT_EQ(text->get_mainTexture(), own->get_primaryTexture());
}
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(TextScripts::RaiseFontRebuilt, "Assembly-Game", "Game",
                                 "RaiseFontRebuilt", RAISE_FONT_REBUILT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TextScripts::DirtyCounter, "Assembly-Game", "Game", "DirtyCounter",
                                 DIRTY_COUNTER_MEMBERS);
