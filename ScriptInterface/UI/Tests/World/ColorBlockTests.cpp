// The transition records: the colour block's defaults, fresh copies of them,
// the trigger names, and stored data under the fields' former names.

#include <gtest/gtest.h>

#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/Tests/World/ControlFixture.h"
#include "ScriptInterface/UI/Tests/World/UIAssemblyFixture.h"

namespace FormerControlData
{
using TavixEngine::Color;

// Checks the defaults of the UI transition records and that values stored under earlier field
// names reach the current fields. The Old and Older types play the part of stored data: a test
// fills one, ReadInto writes its fields out with a type tree and reads them into a TestSelectable,
// and the current getters must return the same values. Two sets are needed because some current
// fields are reached from two different names. The field names are the test input, so renaming one
// changes what is tested.
#define OLD_COLORS_MEMBERS(X)                                                                      \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, Color, normalColor, kScriptingFieldPublic)                                            \
    X(Field, Color, m_SelectedColor, kScriptingFieldPublic)                                        \
    X(Field, Color, pressedColor, kScriptingFieldPublic)                                           \
    X(Field, Color, disabledColor, kScriptingFieldPublic)                                          \
    X(Field, float, m_ColorMultiplier, kScriptingFieldPublic)                                      \
    X(Field, float, fadeDuration, kScriptingFieldPublic)

// The colour block as older data stored it.
struct OldColors
{
    TAVIX_MANAGED_STRUCT(OldColors)

    TAVIX_MANAGED_MEMBERS(OLD_COLORS_MEMBERS)
};

// Holds just the second name for the highlighted colour; OldColors covers m_SelectedColor.
#define OLDER_COLORS_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, Color, highlightedColor, kScriptingFieldPublic)

struct OlderColors
{
    TAVIX_MANAGED_STRUCT(OlderColors)

    TAVIX_MANAGED_MEMBERS(OLDER_COLORS_MEMBERS)
};

#define OLD_TRIGGERS_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, normalTrigger, kScriptingFieldPublic)                                \
    X(Field, System::String*, m_SelectedTrigger, kScriptingFieldPublic)                            \
    X(Field, System::String*, pressedTrigger, kScriptingFieldPublic)                               \
    X(Field, System::String*, disabledTrigger, kScriptingFieldPublic)

// A class held by pointer, whereas OldColors is a struct stored inside its owner. The current
// records differ in the same way: AnimationTriggers is created with New, and ColorBlock is
// returned by value.
class OldTriggers : public System::Object
{
    TAVIX_MANAGED_CLASS(OldTriggers, System::Object)

    TAVIX_MANAGED_MEMBERS(OLD_TRIGGERS_MEMBERS)
};

// The transition is a plain int32_t here and has to load into the Transition enum.
#define OLD_SELECTABLE_MEMBERS(X)                                                                  \
    X(Field, OldColors, colors, kScriptingFieldPublic)                                             \
    X(Field, OldTriggers*, animationTriggers, kScriptingFieldPublic)                               \
    X(Field, int32_t, transition, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::UI::Graphic*, m_HighlightGraphic, kScriptingFieldPublic)

class OldSelectable : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(OldSelectable, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(OLD_SELECTABLE_MEMBERS)
};

// Differs from the Old list in both names: m_Colors in place of colors, and highlightGraphic in
// place of m_HighlightGraphic. Either graphic name must end up as the target graphic.
#define OLDER_SELECTABLE_MEMBERS(X)                                                                \
    X(Field, OlderColors, m_Colors, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::UI::Graphic*, highlightGraphic, kScriptingFieldPublic)

class OlderSelectable : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(OlderSelectable, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(OLDER_SELECTABLE_MEMBERS)
};

// Adds no fields of its own, so whatever ReadInto loads lands in the fields of Selectable.
class TestSelectable : public TavixEngine::UI::Selectable
{
    TAVIX_MANAGED_CLASS(TestSelectable, TavixEngine::UI::Selectable)
};
}  // namespace FormerControlData

namespace
{
using namespace TavixEngine::UI;
using FormerControlData::TestSelectable;
using TavixEngine::Color;

TEST(ColorBlock, DefaultsAreEightBitValuesOver255)
{
    const ColorBlock block = ColorBlock::get_defaultColorBlock();
    struct Case
    {
        const char* name;
        Color actual;
        Color expected;
    };
    // Each fraction is a byte over 255: 245 gives 0.9607843, 200 gives 0.7843137, and 128, the
    // disabled alpha, gives 0.5019608.
    for (const Case& c :
         {Case{"normal", block.get_normalColor(), {1, 1, 1, 1}},
          Case{
              "highlighted", block.get_highlightedColor(), {0.9607843f, 0.9607843f, 0.9607843f, 1}},
          Case{"pressed", block.get_pressedColor(), {0.7843137f, 0.7843137f, 0.7843137f, 1}},
          Case{"disabled",
               block.get_disabledColor(),
               {0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f}}})
    {
        // The four cases share the checks below, so the name tells which colour a failure belongs
        // to.
        SCOPED_TRACE(c.name);
        // EXPECT_FLOAT_EQ allows a few units in the last place, since a rounded decimal need not
        // give the very same float as a division by 255.
        EXPECT_FLOAT_EQ(c.actual.r, c.expected.r);
        EXPECT_FLOAT_EQ(c.actual.g, c.expected.g);
        EXPECT_FLOAT_EQ(c.actual.b, c.expected.b);
        EXPECT_FLOAT_EQ(c.actual.a, c.expected.a);
    }
    EXPECT_EQ(block.get_colorMultiplier(), 1.0f);
    // An exact comparison works here because both sides should be the same float, with no division
    // involved.
    EXPECT_EQ(block.get_fadeDuration(), 0.1f);
}

TEST(ColorBlock, EachDefaultIsAFreshRecord)
{
    ColorBlock first = ColorBlock::get_defaultColorBlock();
    // Changes only the local copy. If the defaults were handed out as shared state, the second
    // record would show this red and the fade of 3.
    first.set_pressedColor(Color{1, 0, 0, 1});
    first.set_fadeDuration(3.0f);
    const ColorBlock second = ColorBlock::get_defaultColorBlock();
    // Green tells the two apart: first has it at 0, while an untouched default has 200/255.
    EXPECT_FLOAT_EQ(second.get_pressedColor().g, 0.7843137f);
    EXPECT_EQ(second.get_fadeDuration(), 0.1f);
    EXPECT_FALSE(first.EqualsValue(second));
    // Two separately fetched defaults are equal by value, which also shows that EqualsValue does
    // not simply return false above.
    EXPECT_TRUE(second.EqualsValue(ColorBlock::get_defaultColorBlock()));
}

TEST(AnimationTriggers, ANewRecordNamesTheFourDefaultTriggers)
{
    auto* triggers = New<AnimationTriggers>();
    // Converted to UTF-8 so that the text is compared; the getters return managed string pointers.
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_normalTrigger()), "Normal");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_highlightedTrigger()), "Highlighted");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_pressedTrigger()), "Pressed");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_disabledTrigger()), "Disabled");
}

class FormerNameTest : public ControlTest
{
protected:
    // The source's fields read into a new selectable.
    Selectable* ReadInto(System::Object* source)
    {
        // Allocated through the class pointer, with the constructor called as a separate step
        // below.
        auto* target =
            static_cast<Selectable*>(ScriptingObjectNew(TestSelectable::GetScriptingClassStatic()));
        // Must run before the read; run afterwards, it could replace the loaded values with the
        // defaults it sets.
        target->ctor();
        // Each side needs a cache for its own class: the source's describes the former names, the
        // target's the current ones.
        FieldTests::HeldCache sourceCache(ScriptingObjectGetClass(source));
        FieldTests::HeldCache targetCache(ScriptingObjectGetClass(target));
        TypeTree tree;
        // The tree and the bytes come from the same object and cache, so the tree describes
        // exactly the layout that WriteFields produces.
        FieldTests::GenerateFieldTree(source, sourceCache.cache, tree);
        Bytes bytes = FieldTests::WriteFields(source, sourceCache.cache);
        // Checks that the read stayed inside the written bytes. It is an EXPECT because ASSERT
        // macros return without a value and cannot be used in a function that returns a pointer.
        EXPECT_FALSE(
            FieldTests::ReadFieldsMatched(tree, bytes, target, targetCache.cache).outOfBounds);
        return target;
    }
};

TEST_F(FormerNameTest, RecordsStoredUnderFormerNamesLoadIntoTheCurrentFields)
{
    WithUIAssembly assemblies;
    // A real graphic, so the stored reference can be checked after the read by comparing pointers.
    Graphic* graphic = NewRawImage("Graphic", m_Root, 0, 0, 10, 10);
    auto* old = static_cast<FormerControlData::OldSelectable*>(
        ScriptingObjectNew(FormerControlData::OldSelectable::GetScriptingClassStatic()));
    // Each colour gets its own red value, 0.1 to 0.4, so a value landing in the wrong field shows
    // up as a wrong number.
    old->colors.normalColor = Color{0.1f, 0, 0, 1};
    old->colors.m_SelectedColor = Color{0.2f, 0, 0, 1};
    old->colors.pressedColor = Color{0.3f, 0, 0, 1};
    old->colors.disabledColor = Color{0.4f, 0, 0, 1};
    // Both this and the fade of 0.5 differ from the defaults of 1 and 0.1, so a field that was not
    // loaded cannot pass unnoticed.
    old->colors.m_ColorMultiplier = 2.0f;
    old->colors.fadeDuration = 0.5f;
    // The record has to exist before its strings are set through the pointer.
    old->animationTriggers = New<FormerControlData::OldTriggers>();
    old->animationTriggers->normalTrigger = System::String::New("n");
    old->animationTriggers->m_SelectedTrigger = System::String::New("h");
    old->animationTriggers->pressedTrigger = System::String::New("p");
    old->animationTriggers->disabledTrigger = System::String::New("d");
    old->transition = int32_t(Transition::Animation);
    old->m_HighlightGraphic = graphic;

    Selectable* read = ReadInto(old);
    const ColorBlock colors = read->get_colors();
    // Compared exactly: the value is only written and read back, with no arithmetic that could
    // round it.
    EXPECT_EQ(colors.get_normalColor().r, 0.1f);
    // The first renamed field: 0.2 was stored as m_SelectedColor.
    EXPECT_EQ(colors.get_highlightedColor().r, 0.2f);
    EXPECT_EQ(colors.get_pressedColor().r, 0.3f);
    EXPECT_EQ(colors.get_disabledColor().r, 0.4f);
    EXPECT_EQ(colors.get_colorMultiplier(), 2.0f);
    EXPECT_EQ(colors.get_fadeDuration(), 0.5f);
    AnimationTriggers* triggers = read->get_animationTriggers();
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_normalTrigger()), "n");
    // Stored as m_SelectedTrigger; like the colour, it has to arrive as the highlighted trigger.
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_highlightedTrigger()), "h");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_pressedTrigger()), "p");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_disabledTrigger()), "d");
    EXPECT_EQ(read->get_transition(), Transition::Animation);
    EXPECT_EQ(read->get_targetGraphic(), graphic);

    // A second source for the other set of names. It stores a single colour and the graphic, so
    // only those two are checked.
    auto* older = static_cast<FormerControlData::OlderSelectable*>(
        ScriptingObjectNew(FormerControlData::OlderSelectable::GetScriptingClassStatic()));
    // Differs from the 0.2 used above and from the default of 245/255, so neither can be mistaken
    // for it.
    older->m_Colors.highlightedColor = Color{0.6f, 0, 0, 1};
    older->highlightGraphic = graphic;
    // Each ReadInto call creates a new selectable, so nothing from the first read can satisfy the
    // checks below.
    read = ReadInto(older);
    EXPECT_EQ(read->get_colors().get_highlightedColor().r, 0.6f);
    EXPECT_EQ(read->get_targetGraphic(), graphic);
}
}  // namespace

using namespace FormerControlData;

// The registered names differ from those of the current records, so the load cannot depend on
// equal class names.
TAVIX_MANAGED_CLASS_REGISTRATION(OldColors, "Assembly-Game", "FormerData", "OldColors",
                                 OLD_COLORS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(OlderColors, "Assembly-Game", "FormerData", "OlderColors",
                                 OLDER_COLORS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(OldTriggers, "Assembly-Game", "FormerData", "OldTriggers",
                                 OLD_TRIGGERS_MEMBERS);

// Registration gives the class its scripting class, which GetScriptingClassStatic hands to
// ScriptingObjectNew in the test.
TAVIX_MANAGED_CLASS_REGISTRATION(OldSelectable, "Assembly-Game", "FormerData", "OldSelectable",
                                 OLD_SELECTABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(OlderSelectable, "Assembly-Game", "FormerData", "OlderSelectable",
                                 OLDER_SELECTABLE_MEMBERS);

// Registered with no members, in line with the class body, which declares none.
TAVIX_MANAGED_CLASS_REGISTRATION(TestSelectable, "Assembly-Game", "Game", "TestSelectable",
                                 TAVIX_NO_MEMBERS);
