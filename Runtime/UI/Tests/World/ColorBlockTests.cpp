// The transition records: the colour block's defaults, fresh copies of them,
// the trigger names, and stored data under the fields' former names.

#include <gtest/gtest.h>

#include "Runtime/Scripting/Scripting.h"
#include "Runtime/ScriptingAPI/ValueText.h"
#include "Runtime/Serialize/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/UI/Tests/World/ControlFixture.h"
#include "Runtime/UI/Tests/World/UIAssemblyFixture.h"

namespace FormerControlData
{
using TavixEngine::Color;

// The colour block as older data stored it.
struct OldColors
{
    // The members follow the order in which the metadata at the end registers them, and each
    // registered name repeats the member's name exactly.
    TAVIX_MANAGED_STRUCT(OldColors)

    Color normalColor;
    // Expected back through get_highlightedColor: the "selected" name is the former one for the
    // highlighted slot.
    Color m_SelectedColor;
    Color pressedColor;
    Color disabledColor;
    // Carries the m_ prefix while fadeDuration beside it does not, so one record covers both
    // spellings.
    float m_ColorMultiplier;
    float fadeDuration;
};

// Holds a single colour under yet another former name. A source may therefore lack most of the
// target's fields, and the read must still place the one it has.
struct OlderColors
{
    TAVIX_MANAGED_STRUCT(OlderColors)

    Color highlightedColor;
};

// A class, unlike the colour records, so a behaviour holds it by pointer and the record must be
// created before its names can be set.
class OldTriggers : public System::Object
{
    TAVIX_MANAGED_CLASS(OldTriggers, System::Object)

    System::String* normalTrigger;
    // Read back as the highlighted trigger, in the same way as the selected colour above.
    System::String* m_SelectedTrigger;
    System::String* pressedTrigger;
    System::String* disabledTrigger;
};

// Derives from MonoBehaviour and not from Selectable, so the stored tree carries just the field
// names declared here and the current names can't slip in by inheritance.
class OldSelectable : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(OldSelectable, TavixEngine::MonoBehaviour)

    OldColors colors;
    OldTriggers* animationTriggers;
    // A plain integer here, while the current selectable returns a Transition; the test therefore
    // also covers reading an integer into the enumeration.
    int32_t transition;
    // Expected back through get_targetGraphic.
    TavixEngine::UI::Graphic* m_HighlightGraphic;
};

// The second set of former spellings: m_Colors for colors and highlightGraphic for
// m_HighlightGraphic. Both sets have to end in the same current fields.
class OlderSelectable : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(OlderSelectable, TavixEngine::MonoBehaviour)

    OlderColors m_Colors;
    TavixEngine::UI::Graphic* highlightGraphic;
};

// Adds nothing to Selectable; it gives the tests a script class of their own to create and read
// into.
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

// The expected fractions are 245/255 = 0.9607843, 200/255 = 0.7843137 and 128/255 = 0.5019608, the
// last being the alpha of the disabled colour.
TEST(ColorBlock, DefaultsAreEightBitValuesOver255)
{
    const ColorBlock block = ColorBlock::get_defaultColorBlock();
    struct Case
    {
        const char* name;
        Color actual;
        Color expected;
    };
    for (const Case& c :
         {Case{"normal", block.get_normalColor(), {1, 1, 1, 1}},
          Case{
              "highlighted", block.get_highlightedColor(), {0.9607843f, 0.9607843f, 0.9607843f, 1}},
          Case{"pressed", block.get_pressedColor(), {0.7843137f, 0.7843137f, 0.7843137f, 1}},
          Case{"disabled",
               block.get_disabledColor(),
               {0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f}}})
    {
        // The four checks below serve every case from the same source lines, so a failure needs
        // the case's name to be traceable.
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(c.actual.r, c.expected.r);
        EXPECT_FLOAT_EQ(c.actual.g, c.expected.g);
        EXPECT_FLOAT_EQ(c.actual.b, c.expected.b);
        EXPECT_FLOAT_EQ(c.actual.a, c.expected.a);
    }
    // Compared exactly, unlike the colours: both are expected to be the very float literals.
    EXPECT_EQ(block.get_colorMultiplier(), 1.0f);
    EXPECT_EQ(block.get_fadeDuration(), 0.1f);
}

// Changes one copy and then asks for another. If the two shared storage, the second would show the
// red colour and the duration of 3.
TEST(ColorBlock, EachDefaultIsAFreshRecord)
{
    ColorBlock first = ColorBlock::get_defaultColorBlock();
    first.set_pressedColor(Color{1, 0, 0, 1});
    first.set_fadeDuration(3.0f);
    const ColorBlock second = ColorBlock::get_defaultColorBlock();
    // Green is the telling channel: the change to first set it to 0, while the default is 200/255.
    EXPECT_FLOAT_EQ(second.get_pressedColor().g, 0.7843137f);
    EXPECT_EQ(second.get_fadeDuration(), 0.1f);
    // The two records now differ in pressed colour and fade duration, so value equality must fail
    // here and hold again for two untouched defaults.
    EXPECT_FALSE(first.EqualsValue(second));
    EXPECT_TRUE(second.EqualsValue(ColorBlock::get_defaultColorBlock()));
}

// The names are checked on a record straight from New, with no setter called, so they have to come
// from its construction.
TEST(AnimationTriggers, ANewRecordNamesTheFourDefaultTriggers)
{
    auto* triggers = New<AnimationTriggers>();
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_normalTrigger()), "Normal");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_highlightedTrigger()), "Highlighted");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_pressedTrigger()), "Pressed");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_disabledTrigger()), "Disabled");
}

// Carries an object of one class into an object of another through serialized bytes, which is the
// path stored data takes when field names have changed in between.
class FormerNameTest : public ControlTest
{
protected:
    // The source's fields read into a new selectable.
    Selectable* ReadInto(System::Object* source)
    {
        // Allocation and construction are separate steps; the read then overwrites a selectable
        // that already holds its constructed state.
        auto* target =
            static_cast<Selectable*>(ScriptingObjectNew(TestSelectable::GetScriptingClassStatic()));
        target->ctor();
        // Each class needs its own field cache: the source's drives the tree and the writing, the
        // target's drives the reading.
        FieldTests::HeldCache sourceCache(ScriptingObjectGetClass(source));
        FieldTests::HeldCache targetCache(ScriptingObjectGetClass(target));
        TypeTree tree;
        // The tree records the source's layout, so the reader can match the bytes to fields of a
        // class that has a different one.
        FieldTests::GenerateFieldTree(source, sourceCache.cache, tree);
        Bytes bytes = FieldTests::WriteFields(source, sourceCache.cache);
        // Also checks that the matched read stayed inside the bytes written, since a wrong layout
        // could still yield plausible values.
        EXPECT_FALSE(
            FieldTests::ReadFieldsMatched(tree, bytes, target, targetCache.cache).outOfBounds);
        return target;
    }
};

TEST_F(FormerNameTest, RecordsStoredUnderFormerNamesLoadIntoTheCurrentFields)
{
    // A named local lasts to the end of the test, so it covers both reads below.
    WithUIAssembly assemblies;
    Graphic* graphic = NewRawImage("Graphic", m_Root, 0, 0, 10, 10);
    auto* old = static_cast<FormerControlData::OldSelectable*>(
        ScriptingObjectNew(FormerControlData::OldSelectable::GetScriptingClassStatic()));
    // The reds run 0.1, 0.2, 0.3, 0.4, so a colour that lands in the wrong slot fails its check
    // instead of passing by chance.
    old->colors.normalColor = Color{0.1f, 0, 0, 1};
    old->colors.m_SelectedColor = Color{0.2f, 0, 0, 1};
    old->colors.pressedColor = Color{0.3f, 0, 0, 1};
    old->colors.disabledColor = Color{0.4f, 0, 0, 1};
    old->colors.m_ColorMultiplier = 2.0f;
    old->colors.fadeDuration = 0.5f;
    // The record has to exist before the names are assigned, because the field is a pointer.
    old->animationTriggers = New<FormerControlData::OldTriggers>();
    old->animationTriggers->normalTrigger = System::String::New("n");
    old->animationTriggers->m_SelectedTrigger = System::String::New("h");
    old->animationTriggers->pressedTrigger = System::String::New("p");
    old->animationTriggers->disabledTrigger = System::String::New("d");
    old->transition = int32_t(Transition::Animation);
    old->m_HighlightGraphic = graphic;

    Selectable* read = ReadInto(old);
    const ColorBlock colors = read->get_colors();
    // Exact comparison is right here: the values are stored and read back with no arithmetic on
    // them.
    EXPECT_EQ(colors.get_normalColor().r, 0.1f);
    EXPECT_EQ(colors.get_highlightedColor().r, 0.2f);
    EXPECT_EQ(colors.get_pressedColor().r, 0.3f);
    EXPECT_EQ(colors.get_disabledColor().r, 0.4f);
    EXPECT_EQ(colors.get_colorMultiplier(), 2.0f);
    EXPECT_EQ(colors.get_fadeDuration(), 0.5f);
    AnimationTriggers* triggers = read->get_animationTriggers();
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_normalTrigger()), "n");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_highlightedTrigger()), "h");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_pressedTrigger()), "p");
    EXPECT_EQ(TavixEngine::ToUTF8(triggers->get_disabledTrigger()), "d");
    EXPECT_EQ(read->get_transition(), Transition::Animation);
    // The reference must resolve to the same graphic object, not to an equal copy.
    EXPECT_EQ(read->get_targetGraphic(), graphic);

    // Repeats the read from the other set of former names, into a new selectable, so nothing from
    // the first read can satisfy these checks.
    auto* older = static_cast<FormerControlData::OlderSelectable*>(
        ScriptingObjectNew(FormerControlData::OlderSelectable::GetScriptingClassStatic()));
    older->m_Colors.highlightedColor = Color{0.6f, 0, 0, 1};
    older->highlightGraphic = graphic;
    read = ReadInto(older);
    // Stored as m_Colors.highlightedColor: the outer name is matched first, then the one inside
    // the record.
    EXPECT_EQ(read->get_colors().get_highlightedColor().r, 0.6f);
    EXPECT_EQ(read->get_targetGraphic(), graphic);
}
}  // namespace

using namespace FormerControlData;

// These strings are the names under which the fields are stored. They must keep their former
// spelling, or the test would no longer exercise the mapping to the current names.
TAVIX_MANAGED_CLASS_METADATA(OldColors, "Assembly-Game", "FormerData", "OldColors")
{
    // The three records nested in behaviours carry this flag; the behaviours themselves are
    // registered without it.
    b.Flags(kScriptingTypeSerializable);
    b.Field("normalColor", &OldColors::normalColor);
    b.Field("m_SelectedColor", &OldColors::m_SelectedColor);
    b.Field("pressedColor", &OldColors::pressedColor);
    b.Field("disabledColor", &OldColors::disabledColor);
    b.Field("m_ColorMultiplier", &OldColors::m_ColorMultiplier);
    b.Field("fadeDuration", &OldColors::fadeDuration);
}

TAVIX_MANAGED_CLASS_METADATA(OlderColors, "Assembly-Game", "FormerData", "OlderColors")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("highlightedColor", &OlderColors::highlightedColor);
}

TAVIX_MANAGED_CLASS_METADATA(OldTriggers, "Assembly-Game", "FormerData", "OldTriggers")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("normalTrigger", &OldTriggers::normalTrigger);
    b.Field("m_SelectedTrigger", &OldTriggers::m_SelectedTrigger);
    b.Field("pressedTrigger", &OldTriggers::pressedTrigger);
    b.Field("disabledTrigger", &OldTriggers::disabledTrigger);
}

TAVIX_MANAGED_CLASS_METADATA(OldSelectable, "Assembly-Game", "FormerData", "OldSelectable")
{
    b.Field("colors", &OldSelectable::colors);
    b.Field("animationTriggers", &OldSelectable::animationTriggers);
    b.Field("transition", &OldSelectable::transition);
    b.Field("m_HighlightGraphic", &OldSelectable::m_HighlightGraphic);
}

TAVIX_MANAGED_CLASS_METADATA(OlderSelectable, "Assembly-Game", "FormerData", "OlderSelectable")
{
    b.Field("m_Colors", &OlderSelectable::m_Colors);
    b.Field("highlightGraphic", &OlderSelectable::highlightGraphic);
}

// Registers no members of its own, and sits in the namespace "Game" while the former records are
// in "FormerData".
TAVIX_MANAGED_CLASS_METADATA(TestSelectable, "Assembly-Game", "Game", "TestSelectable")
{
}
