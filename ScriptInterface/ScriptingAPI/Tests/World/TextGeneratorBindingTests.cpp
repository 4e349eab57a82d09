// Scripts' text: the cached text generator, its settings check and lists, the
// font's queries and rebuilt notification, glyph metrics and the UI vertex.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ManagedClass.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/TextGenerator.h"

namespace
{
namespace TE = TavixEngine;
using ScriptingAPITests::ThrownWithMessage;
using System::Collections::Generic::List;

// Tests the script side of text layout by comparing what scripts see with the engine generator
// behind it. Populate keeps the last text, settings and result, and reaches the engine only when
// something it compares has changed or Invalidate was called; the tests observe this by planting
// values in the native object. Lists and arrays are then fetched from the latest layout. The
// layout test font is a bitmap font with fixed metrics, which is why exact widths and counts can
// be expected. The remaining tests cover font notifications, glyph metrics and the default vertex.
const char kSizeOrStyleWarning[] =
    "Font size and style overrides need a dynamic font: the text is laid out at the font's own "
    "size and style.";
const char kBestFitWarning[] = "Best fit needs a dynamic font: the text is laid out without it.";
// File-wide because the case functions that use it are plain function pointers and cannot capture
// a local.
TE::Font* s_OtherFont = nullptr;

class TextGeneratorBindingTest : public ScriptComponentTest
{
protected:
    TextGeneratorBindingTest() : m_EngineFont(NewLayoutTestFont())
    {
        m_Font = static_cast<TE::Font*>(GetOrCreateScriptingObject(m_EngineFont));
        m_Generator = New<TE::TextGenerator>();
    }
    // The engine font is destroyed after the test's TearDown, so the script font made from it
    // stays usable for the whole test.
    ~TextGeneratorBindingTest() override { DestroySingleObject(m_EngineFont); }

    // The common starting point, built anew for every call, from which a test changes the field it
    // is about. Size, style and best fit stay zero because the font is not dynamic and would warn
    // about them.
    TE::TextLayoutSettings Settings() const
    {
        TE::TextLayoutSettings settings{};
        settings.font = m_Font;
        settings.color = TE::Color{1, 1, 1, 1};
        settings.lineSpacing = 1;
        settings.richText = true;
        settings.scaleFactor = 1;
        settings.extents = TE::Vector2{200, 50};
        return settings;
    }
    // Goes straight to the engine object and needs a generator that has not been disposed, since
    // Dispose sets the pointer to null.
    TextRenderingPrivate::TextGenerator& Native() const
    {
        return *static_cast<TextRenderingPrivate::TextGenerator*>(m_Generator->m_Ptr);
    }

    TextRenderingPrivate::Font* m_EngineFont;
    TE::Font* m_Font;
    TE::TextGenerator* m_Generator;
};

TEST_F(TextGeneratorBindingTest, EqualPopulatesReachTheEngineOnceAndAgainAfterInvalidate)
{
    System::String* text = System::String::New("abc");
    ASSERT_TRUE(m_Generator->Populate(text, Settings()));
    // Four vertices for each character and four more for the end of the text: (3 + 1) * 4 = 16.
    EXPECT_EQ(16, m_Generator->get_vertexCount());

    // A marker in the engine's generator shows whether a populate reached it.
    Native().m_FontSizeUsedForBestFit = -1;
    TE::TextLayoutSettings same = Settings();
    same.includeOutOfBounds = true;  // not compared
    same.color.r = 1.5f;             // the same byte, clamped
    // A new string object with equal characters still matches, so the text is compared by content
    // and not by reference.
    EXPECT_TRUE(m_Generator->Populate(System::String::New("abc"), same));
    // The marker is still there: a layout would have written 0 over it, as it does after
    // Invalidate below.
    EXPECT_EQ(-1, m_Generator->get_fontSizeUsedForBestFit());

    m_Generator->Invalidate();
    EXPECT_TRUE(m_Generator->Populate(text, Settings()));
    EXPECT_EQ(0, m_Generator->get_fontSizeUsedForBestFit());

    // Any compared difference reaches the engine.
    struct Case
    {
        const char* name;
        void (*change)(TE::TextLayoutSettings&);
    };
    const Case cases[] = {
        {"colour", [](TE::TextLayoutSettings& s) { s.color.g = 0.5f; }},
        {"anchor", [](TE::TextLayoutSettings& s) { s.anchor = TextAnchor::MiddleCenter; }},
        {"extents", [](TE::TextLayoutSettings& s) { s.extents.x = 201; }},
        {"pivot", [](TE::TextLayoutSettings& s) { s.pivot.y = 0.5f; }},
        {"line spacing", [](TE::TextLayoutSettings& s) { s.lineSpacing = 1.5f; }},
        {"update bounds", [](TE::TextLayoutSettings& s) { s.updateBounds = true; }},
        {"font", [](TE::TextLayoutSettings& s) { s.font = s_OtherFont; }},
    };
    TextRenderingPrivate::Font* other = NewLayoutTestFont();
    s_OtherFont = static_cast<TE::Font*>(GetOrCreateScriptingObject(other));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Puts the unchanged settings into the cache first, so that the single changed field is
        // the one reason for the second populate to reach the engine.
        ASSERT_TRUE(m_Generator->Populate(text, Settings()));
        Native().m_FontSizeUsedForBestFit = -1;
        TE::TextLayoutSettings changed = Settings();
        c.change(changed);
        m_Generator->Populate(text, changed);
        // The result of the changed populate is left unchecked on purpose; the vanished marker
        // alone tells that the engine was reached.
        EXPECT_NE(-1, Native().m_FontSizeUsedForBestFit);
        // Drops the cached result, so that no later populate is answered from the changed
        // settings. The last case uses the font that is destroyed right after the loop.
        m_Generator->Invalidate();
    }
    DestroySingleObject(other);
    // A false result is cached like a true one.
    TE::TextLayoutSettings fontless = Settings();
    fontless.font = nullptr;
    EXPECT_FALSE(m_Generator->Populate(text, fontless));
    // Makes the engine generator claim success. The second call still returns false, so the result
    // comes from the cache and not from this flag.
    Native().m_Populated = true;
    EXPECT_FALSE(m_Generator->Populate(text, fontless));
}

TEST_F(TextGeneratorBindingTest, SettingsAFontCannotHonourWarnAndAreDropped)
{
    struct Case
    {
        const char* name;
        bool bestFit;
        // In the order they are raised: the size or style warning comes before the one about best
        // fit.
        std::vector<const char*> warnings;
    };
    const Case cases[] = {
        {"size", false, {kSizeOrStyleWarning}},
        {"size and best fit", true, {kSizeOrStyleWarning, kBestFitWarning}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Announced before the populate that raises them.
        for (const char* warning : c.warnings)
            TestLog::ExpectWarning(warning);
        TE::TextLayoutSettings settings = Settings();
        // No font at all is treated like a font that is not dynamic, so the overrides warn here as
        // well.
        settings.font = nullptr;
        settings.fontSize = 14;
        settings.bestFit = c.bestFit;
        // Forces a real populate for the case, because the settings check is skipped when the
        // cached result is used.
        m_Generator->Invalidate();
        EXPECT_FALSE(m_Generator->Populate(System::String::New("a"), settings));
        // Stored as given.
        EXPECT_EQ(14, m_Generator->m_LastSettings.fontSize);
        // The warning drops the overrides from the layout but not from the remembered settings, so
        // the same request can be recognised when it comes again.
        EXPECT_EQ(c.bestFit, m_Generator->m_LastSettings.bestFit);
    }
    // A bitmap font with a style: laid out without it.
    TestLog::ExpectWarning(kSizeOrStyleWarning);
    TE::TextLayoutSettings styled = Settings();
    styled.fontStyle = TE::FontStyle::Bold;
    // Unlike the cases without a font, this one succeeds: dropping the style does not fail the
    // layout.
    EXPECT_TRUE(m_Generator->Populate(System::String::New("a"), styled));
}

// The count is the number of quads less the closing one, held between zero and the length of the
// text. 12 vertices are 3 quads, so 2 characters. 40 would allow 9, but "abc" limits it to 3, and
// 0 vertices must give 0 and not -1.
TEST_F(TextGeneratorBindingTest, VisibleCharactersComeFromTheVertexCount)
{
    struct Case
    {
        int vertices;
        const char* text;
        int visible;
    };
    const Case cases[] = {
        {0, "abcde", 0}, {4, "abcde", 0}, {12, "abcde", 2}, {40, "abc", 3}, {40, "", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        // The text and the vertex count are written directly, which allows pairs that no layout
        // would produce, such as 40 vertices for an empty string.
        m_Generator->m_LastString = System::String::New(c.text);
        Native().m_Populated = true;
        Native().m_VertexCount = c.vertices;
        EXPECT_EQ(c.visible, m_Generator->get_visibleCharacterCount());
    }
    // The 40 vertices of the last case are still set; a missing text gives 0 all the same.
    m_Generator->m_LastString = nullptr;
    EXPECT_EQ(0, m_Generator->get_visibleCharacterCount());
}

TEST_F(TextGeneratorBindingTest, PreferredSizesOverflowAsTheyMeasure)
{
    TE::TextLayoutSettings settings = Settings();
    settings.extents = TE::Vector2{20, 10};
    System::String* text = System::String::New("abc d");
    // Wrapped at 20: two lines of 12.
    EXPECT_EQ(24.0f, m_Generator->PreferredHeight(text, settings));
    // Measuring the height keeps the wrap at the width but lets the lines run past the bottom, so
    // the result is 24 although the extents are 10 high.
    EXPECT_EQ(0, m_Generator->m_LastSettings.horizontalOverflowMode);
    EXPECT_EQ(1, m_Generator->m_LastSettings.verticalOverflowMode);
    EXPECT_TRUE(m_Generator->m_LastSettings.updateBounds);
    // Unwrapped: "abc d" on one line, 18 + 5 + 6 wide.
    EXPECT_EQ(29.0f, m_Generator->PreferredWidth(text, settings));
    // Measuring the width lets the text run over in both directions, so the extent of 20 no longer
    // breaks the line. These adjusted settings are what the generator remembers, in place of the
    // ones passed in.
    EXPECT_EQ(1, m_Generator->m_LastSettings.horizontalOverflowMode);
    EXPECT_EQ(1, m_Generator->m_LastSettings.verticalOverflowMode);
}

TEST_F(TextGeneratorBindingTest, ListsAreFilledInPlaceAndFetchedOncePerLayout)
{
    EXPECT_EQ(std::make_pair(std::string("ArgumentException"),
                             std::string("The results list cannot be null")),
              ThrownWithMessage([&] { m_Generator->GetVertices(nullptr); }));

    ASSERT_TRUE(m_Generator->Populate(System::String::New("ab\nc"), Settings()));
    auto* roomy = New<List<TE::UICharInfo>>(10);
    System::ArrayOf<TE::UICharInfo>* items = roomy->_items;
    m_Generator->GetCharacters(roomy);
    // A list with enough room keeps its backing array, so a script that reuses one list causes no
    // new allocation.
    EXPECT_EQ(items, roomy->_items);
    // Four characters, the line break among them, plus one entry for the end of the text.
    EXPECT_EQ(5, roomy->get_Count());
    // The whole fill counts as one change of the list, not as one per item.
    EXPECT_EQ(1, roomy->_version);
    EXPECT_EQ(6.0f, roomy->get_Item(0).charWidth);

    // Room for one line while the text has two, so this list does have to grow.
    auto* tight = New<List<TE::UILineInfo>>(1);
    m_Generator->GetLines(tight);
    EXPECT_EQ(2, tight->get_Count());
    EXPECT_EQ(2, tight->_items->get_Length());
    // The line break belongs to the first line: a, b and the break are 0 to 2, and c starts the
    // second line at 3.
    EXPECT_EQ(3, tight->get_Item(1).startCharIdx);
    EXPECT_EQ(2, m_Generator->get_lineCount());
    EXPECT_EQ(2, m_Generator->GetLinesArray()->get_Length());

    // The generator's own list is fetched on first use after a layout.
    List<TE::UIVertex>* vertices = m_Generator->get_vertices();
    EXPECT_EQ(20, vertices->get_Count());
    const int32_t version = vertices->_version;
    m_Generator->get_vertices();
    // An unchanged version means that the second call returned the list as it was, without
    // fetching again.
    EXPECT_EQ(version, vertices->_version);
    ASSERT_TRUE(m_Generator->Populate(System::String::New("a"), Settings()));
    // The new layout makes the list stale, and it is refilled on this call: (1 + 1) * 4 = 8.
    EXPECT_EQ(8, m_Generator->get_vertices()->get_Count());
    EXPECT_EQ(8, m_Generator->GetVerticesArray()->get_Length());

    // Without a font: the counts and arrays are empty, the lists see the old results.
    TE::TextLayoutSettings fontless = Settings();
    fontless.font = nullptr;
    EXPECT_FALSE(m_Generator->Populate(System::String::New("a"), fontless));
    EXPECT_EQ(0, m_Generator->get_vertexCount());
    EXPECT_EQ(0, m_Generator->get_characterCount());
    EXPECT_EQ(0, m_Generator->GetVerticesArray()->get_Length());
    EXPECT_EQ(8, m_Generator->get_vertices()->get_Count());
}

TEST_F(TextGeneratorBindingTest, ADisposedGeneratorRaisesGetRef)
{
    m_Generator->Dispose();
    EXPECT_EQ(nullptr, m_Generator->m_Ptr);
    // Disposing twice is allowed; the second call finds the null pointer and does nothing.
    m_Generator->Dispose();
    EXPECT_EQ(std::make_pair(std::string("NullReferenceException"), std::string("GetRef")),
              ThrownWithMessage([&] { m_Generator->get_vertexCount(); }));
    EXPECT_EQ(std::make_pair(std::string("NullReferenceException"), std::string("GetRef")),
              ThrownWithMessage(
                  [&] { m_Generator->PopulateUncached(System::String::New("a"), Settings()); }));
}

TEST_F(TextGeneratorBindingTest, FontQueriesAndAMissingFont)
{
    EXPECT_FALSE(m_Font->get_dynamic());
    EXPECT_EQ(10, m_Font->get_fontSize());
    EXPECT_TRUE(m_Font->HasCharacter(u'A'));
    EXPECT_FALSE(m_Font->HasCharacter(u'\u4e00'));
    EXPECT_EQ(nullptr, m_Font->get_material());
    // A script font made without an engine font behind it. Its getter raises with an empty
    // message, where a disposed generator says GetRef.
    auto* orphan =
        static_cast<TE::Font*>(ScriptRuntimeNewObject(TE::Font::GetScriptingClassStatic()));
    EXPECT_EQ(std::make_pair(std::string("NullReferenceException"), std::string()),
              ThrownWithMessage([&] { orphan->get_fontSize(); }));
}

// One list for both kinds of notification, because the test is about their order.
std::vector<std::string> s_Calls;

void OnRebuilt(TE::Font* font)
{
    s_Calls.push_back(font != nullptr ? "event" : "event without font");
}

void OnOwnRebuilt()
{
    s_Calls.push_back("callback");
}

TEST_F(TextGeneratorBindingTest, TheRebuiltNotificationRunsTheEventThenTheFontsCallback)
{
    s_Calls.clear();
    // The event is static and outlives the test's font, so it has to be removed again at the end
    // or later tests would add to the list too.
    TE::Font::add_glyphTextureRebuilt(TE::Font::GlyphTextureRebuilt::Bind<&OnRebuilt>());
    m_Font->m_FontTextureRebuildCallback =
        TE::Font::FontTextureRebuildCallback::Bind<&OnOwnRebuilt>();
    m_EngineFont->InvokeTextureRebuiltCallback();
    EXPECT_EQ((std::vector<std::string>{"event", "callback"}), s_Calls);

    // A null font: the event, then the null reference.
    s_Calls.clear();
    // The event needs no font and runs first; the exception comes afterwards, when the font's own
    // callback is looked up.
    EXPECT_EQ("NullReferenceException",
              ThrownWithMessage([] { TE::Font::InvokeTextureRebuilt_Internal(nullptr); }).first);
    EXPECT_EQ((std::vector<std::string>{"event without font"}), s_Calls);
    TE::Font::remove_glyphTextureRebuilt(TE::Font::GlyphTextureRebuilt::Bind<&OnRebuilt>());
    // Removal works with a newly bound delegate because two bindings of the same function compare
    // equal. With its last handler gone, the event is null again.
    EXPECT_EQ(nullptr, TE::Font::glyphTextureRebuilt);
}

TEST(CharacterInfoMetrics, TruncateTowardZeroAndFollowTheFlip)
{
    TE::CharacterInfo info{};
    info.uv = TE::Rect{0.25f, 0.5f, 0.125f, 0.0625f};
    // Left 2.6, top -1.5, width 3.6 and a negative height of -7.7, so the glyph reaches down from
    // its top edge. The values are chosen so that cutting, rounding and flooring give different
    // results.
    info.vert = TE::Rect{2.6f, -1.5f, 3.6f, -7.7f};
    info.width = 6.9f;
    info.ascent = 8;
    EXPECT_EQ(6, info.get_maxX());  // 6.2 truncated
    EXPECT_EQ(2, info.get_minX());
    EXPECT_EQ(6, info.get_advanceWidth());
    EXPECT_EQ(3, info.get_glyphPixelWidth());
    // The height loses its sign before it is cut: 7.7 becomes 7.
    EXPECT_EQ(7, info.get_glyphPixelHeight());
    // The ascent is added after the cut, so the result is 8 + -9 = -1; flooring -9.2 would give
    // -2. In the same way the top is 8 + -1 = 7.
    EXPECT_EQ(8 - 9, info.get_minY());  // -1.5 - 7.7 = -9.2 truncated
    EXPECT_EQ(8 - 1, info.get_maxY());
    // Not flipped, the right edge is 0.25 + 0.125 = 0.375.
    EXPECT_EQ(0.375f, info.get_uvBottomRight().x);
    // Flipping changes which corner of the same UV rectangle is returned, not the rectangle: the
    // bottom right corner now takes the left edge and the upper limit 0.5 + 0.0625 = 0.5625.
    info.flipped = true;
    EXPECT_EQ(0.25f, info.get_uvBottomRight().x);
    EXPECT_EQ(0.5625f, info.get_uvBottomRight().y);
    EXPECT_EQ(0.375f, info.get_uvTopLeft().x);
    EXPECT_EQ(0.5f, info.get_uvTopLeft().y);
}

TEST(UIVertexDefaults, TheClassInitialiserSetsTheDefaultVertex)
{
    // The default vertex is a static field that the class initialiser fills, so it must run before
    // the field is read.
    ScriptRuntimeRunClassInitializer(TE::UIVertex::GetScriptingClassStatic());
    const TE::UIVertex& v = TE::UIVertex::defaultVertex;
    EXPECT_EQ(-1.0f, v.normal.z);
    EXPECT_EQ(255, v.color.a);
    EXPECT_EQ(1.0f, v.tangent.x);
    EXPECT_EQ(-1.0f, v.tangent.w);
    const TextRenderingPrivate::UIVertex engine = TextRenderingPrivate::DefaultUIVertex();
    // Compares raw bytes, so the script and engine structs must agree in field order and size as
    // well as in values. A field added to one of them has to be added to the other.
    EXPECT_EQ(0, std::memcmp(&engine, &v, sizeof(v)));
}
}  // namespace
