/*
 * Supplies the default tints and trigger names of a selectable's states, compares two tint
 * records, and registers both types with the scripting layer. Registration also ties former field
 * names to the present fields. Each former name is one constant used in two places, a row of a
 * FormerFieldName table and an attribute on the field, and the two have to agree.
 */
#include "Runtime/UI/ColorBlock.h"

#include "Runtime/ScriptingAPI/AnnotationAttributes.h"
#include "Runtime/ScriptingAPI/SerializationAttributes.h"
#include "Runtime/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
namespace
{
// Maps 0 to 255 onto 0 to 1, so 200 becomes about 0.784 and 128 about 0.502. Nothing is clamped,
// so a larger input gives a channel above 1.
Color FromBytes(int r, int g, int b, int a)
{
    return Color{float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}

// The floats are compared exactly, with no tolerance, and a NaN channel makes a color unequal even
// to itself.
bool SameColor(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}  // namespace

// All six members are assigned here, so a member added to the record needs a default here as well
// as a term in EqualsValue.
ColorBlock ColorBlock::get_defaultColorBlock()
{
    ColorBlock block;
    block.m_NormalColor = FromBytes(255, 255, 255, 255);
    block.m_HighlightedColor = FromBytes(245, 245, 245, 255);
    block.m_PressedColor = FromBytes(200, 200, 200, 255);
    // The disabled tint has the same grey as the pressed one and differs only in alpha, 128 / 255
    // or about half.
    block.m_DisabledColor = FromBytes(200, 200, 200, 128);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

// Stops at the first difference. A member without a term here would be ignored, and two records
// differing only in it would count as equal.
bool ColorBlock::EqualsValue(const ColorBlock& other) const
{
    return SameColor(m_NormalColor, other.m_NormalColor) &&
           SameColor(m_HighlightedColor, other.m_HighlightedColor) &&
           SameColor(m_PressedColor, other.m_PressedColor) &&
           SameColor(m_DisabledColor, other.m_DisabledColor) &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

// The names are set per instance, and the setters replace only that instance's pointer, so
// renaming a trigger on one object leaves the others with their defaults.
void AnimationTriggers::ctor()
{
    m_NormalTrigger = System::String::New(kDefaultNormalTrigger);
    m_HighlightedTrigger = System::String::New(kDefaultHighlightedTrigger);
    m_PressedTrigger = System::String::New(kDefaultPressedTrigger);
    m_DisabledTrigger = System::String::New(kDefaultDisabledTrigger);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// These are named arrays because InitFormerName takes the name as a template argument. They spell
// names found in stored data, so they stay as they are when a C++ member is renamed.
constexpr char kNormalColor[] = "normalColor";
// Unlike its neighbours this name has the m_ prefix, and it leads to the highlighted color, not to
// a field of its own.
constexpr char kSelectedColor[] = "m_SelectedColor";
constexpr char kHighlightedColor[] = "highlightedColor";
constexpr char kPressedColor[] = "pressedColor";
constexpr char kDisabledColor[] = "disabledColor";
constexpr char kFadeDuration[] = "fadeDuration";
constexpr char kNormalTrigger[] = "normalTrigger";
constexpr char kSelectedTrigger[] = "m_SelectedTrigger";
constexpr char kHighlightedTrigger[] = "highlightedTrigger";
constexpr char kPressedTrigger[] = "pressedTrigger";
constexpr char kDisabledTrigger[] = "disabledTrigger";

// A row holds the former name, the present field and the type that owns it. Two rows lead to
// m_HighlightedColor because either former name may stand for it. m_ColorMultiplier has no former
// name and so no row.
const FormerFieldName s_FormerColorNames[] = {
    {kNormalColor, "m_NormalColor", "ColorBlock"},
    {kSelectedColor, "m_HighlightedColor", "ColorBlock"},
    {kHighlightedColor, "m_HighlightedColor", "ColorBlock"},
    {kPressedColor, "m_PressedColor", "ColorBlock"},
    {kDisabledColor, "m_DisabledColor", "ColorBlock"},
    {kFadeDuration, "m_FadeDuration", "ColorBlock"},
};
// The trigger names follow the same scheme, with m_SelectedTrigger and highlightedTrigger both
// leading to m_HighlightedTrigger.
const FormerFieldName s_FormerTriggerNames[] = {
    {kNormalTrigger, "m_NormalTrigger", "AnimationTriggers"},
    {kSelectedTrigger, "m_HighlightedTrigger", "AnimationTriggers"},
    {kHighlightedTrigger, "m_HighlightedTrigger", "AnimationTriggers"},
    {kPressedTrigger, "m_PressedTrigger", "AnimationTriggers"},
    {kDisabledTrigger, "m_DisabledTrigger", "AnimationTriggers"},
};

// The attribute arrives as a plain object, so the cast holds only while this function is
// registered together with ValueRange. The default multiplier of 1 sits on the lower bound, and
// set_colorMultiplier itself does not apply the range.
void InitMultiplierRange(System::Object* attribute)
{
    static_cast<TavixEngine::ValueRange*>(attribute)->ctor(1.0f, 5.0f);
}
}  // namespace

TAVIX_MANAGED_CLASS_METADATA(ColorBlock, "TavixEngine.UI", "TavixEngine.UI", "ColorBlock")
{
    using C = ColorBlock;
    using TavixEngine::FormerlySerializedAsAttribute;
    using TavixEngine::SerializeField;
    b.Flags(kScriptingTypeSerializable);
    b.Field("m_NormalColor", &C::m_NormalColor, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kNormalColor>);
    // The two former names here mirror the two rows in s_FormerColorNames; a name added in one
    // place belongs in the other too.
    b.Field("m_HighlightedColor", &C::m_HighlightedColor, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kSelectedColor>)
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kHighlightedColor>);
    b.Field("m_PressedColor", &C::m_PressedColor, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kPressedColor>);
    b.Field("m_DisabledColor", &C::m_DisabledColor, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kDisabledColor>);
    b.Field("m_ColorMultiplier", &C::m_ColorMultiplier, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<TavixEngine::ValueRange>(&InitMultiplierRange);
    b.Field("m_FadeDuration", &C::m_FadeDuration, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kFadeDuration>);
    b.Method("get_normalColor", &C::get_normalColor);
    b.Method("set_normalColor", &C::set_normalColor);
    b.Method("get_highlightedColor", &C::get_highlightedColor);
    b.Method("set_highlightedColor", &C::set_highlightedColor);
    b.Method("get_pressedColor", &C::get_pressedColor);
    b.Method("set_pressedColor", &C::set_pressedColor);
    b.Method("get_disabledColor", &C::get_disabledColor);
    b.Method("set_disabledColor", &C::set_disabledColor);
    b.Method("get_colorMultiplier", &C::get_colorMultiplier);
    b.Method("set_colorMultiplier", &C::set_colorMultiplier);
    b.Method("get_fadeDuration", &C::get_fadeDuration);
    b.Method("set_fadeDuration", &C::set_fadeDuration);
    // Scripts get their defaults from this static method, as no constructor is registered for the
    // record.
    b.Method("get_defaultColorBlock", &C::get_defaultColorBlock);
}

TAVIX_MANAGED_CLASS_METADATA(AnimationTriggers, "TavixEngine.UI", "TavixEngine.UI",
                             "AnimationTriggers")
{
    using C = AnimationTriggers;
    using TavixEngine::FormerlySerializedAsAttribute;
    using TavixEngine::SerializeField;
    b.Flags(kScriptingTypeSerializable);
    b.Field("m_NormalTrigger", &C::m_NormalTrigger, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kNormalTrigger>);
    // As with the highlighted color, both former names are listed and must match the rows of
    // s_FormerTriggerNames.
    b.Field("m_HighlightedTrigger", &C::m_HighlightedTrigger, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kSelectedTrigger>)
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kHighlightedTrigger>);
    b.Field("m_PressedTrigger", &C::m_PressedTrigger, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kPressedTrigger>);
    b.Field("m_DisabledTrigger", &C::m_DisabledTrigger, kScriptingFieldPrivate)
        .Attribute<SerializeField>()
        .Attribute<FormerlySerializedAsAttribute>(&InitFormerName<kDisabledTrigger>);
    // The default names are set in the constructor, so an instance has to pass through it to have
    // them.
    b.Method(".ctor", &C::ctor);
    b.Method("get_normalTrigger", &C::get_normalTrigger);
    b.Method("set_normalTrigger", &C::set_normalTrigger);
    b.Method("get_highlightedTrigger", &C::get_highlightedTrigger);
    b.Method("set_highlightedTrigger", &C::set_highlightedTrigger);
    b.Method("get_pressedTrigger", &C::get_pressedTrigger);
    b.Method("set_pressedTrigger", &C::set_pressedTrigger);
    b.Method("get_disabledTrigger", &C::get_disabledTrigger);
    b.Method("set_disabledTrigger", &C::set_disabledTrigger);
}
