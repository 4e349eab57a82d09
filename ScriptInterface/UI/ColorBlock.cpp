/*
 * Supplies the default values and the comparison for a set of state colors, the default trigger
 * names for state animations, and the tables that link older field names to the present ones. The
 * defaults and the comparison cover the same six ColorBlock fields, so a new field has to be added
 * to both. The name tables and the range initializer stand ahead of the registrations at the end,
 * which expand the member lists.
 */
#include "ScriptInterface/UI/ColorBlock.h"

#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
namespace
{
// Maps 0 to 255 onto 0 to 1, so 245 becomes about 0.961 and 128 about 0.502. Values outside that
// range are not clamped.
Color FromBytes(int r, int g, int b, int a)
{
    return Color{float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}

bool SameColor(const Color& a, const Color& b)
{
    // Exact comparison with no tolerance: colors that differ only by rounding count as different.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}  // namespace

ColorBlock ColorBlock::get_defaultColorBlock()
{
    // Each field compared in EqualsValue is set below.
    ColorBlock block;
    block.m_NormalColor = FromBytes(255, 255, 255, 255);
    block.m_HighlightedColor = FromBytes(245, 245, 245, 255);
    block.m_PressedColor = FromBytes(200, 200, 200, 255);
    // The same grey as the pressed color, at about half the opacity.
    block.m_DisabledColor = FromBytes(200, 200, 200, 128);
    block.m_ColorMultiplier = 1.0f;
    block.m_FadeDuration = 0.1f;
    return block;
}

bool ColorBlock::EqualsValue(const ColorBlock& other) const
{
    // Compares cheaply in sequence and stops at the first difference; the multiplier and the fade
    // duration must match exactly too.
    return SameColor(m_NormalColor, other.m_NormalColor) &&
           SameColor(m_HighlightedColor, other.m_HighlightedColor) &&
           SameColor(m_PressedColor, other.m_PressedColor) &&
           SameColor(m_DisabledColor, other.m_DisabledColor) &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

void AnimationTriggers::ctor()
{
    // Each instance gets its own newly made strings.
    m_NormalTrigger = System::String::New(kDefaultNormalTrigger);
    m_HighlightedTrigger = System::String::New(kDefaultHighlightedTrigger);
    m_PressedTrigger = System::String::New(kDefaultPressedTrigger);
    m_DisabledTrigger = System::String::New(kDefaultDisabledTrigger);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// These must match the older names letter for letter, so they stay as they are even when the
// fields are renamed.
constexpr char kNormalColor[] = "normalColor";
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

// Each row gives an older name, the field that stands for it now, and the class that owns the
// field. Two older names lead to m_HighlightedColor.
const FormerFieldName s_FormerColorNames[] = {
    {kNormalColor, "m_NormalColor", "ColorBlock"},
    {kSelectedColor, "m_HighlightedColor", "ColorBlock"},
    {kHighlightedColor, "m_HighlightedColor", "ColorBlock"},
    {kPressedColor, "m_PressedColor", "ColorBlock"},
    {kDisabledColor, "m_DisabledColor", "ColorBlock"},
    {kFadeDuration, "m_FadeDuration", "ColorBlock"},
};
// Follows the pattern of the color table: m_SelectedTrigger and highlightedTrigger both lead to
// m_HighlightedTrigger.
const FormerFieldName s_FormerTriggerNames[] = {
    {kNormalTrigger, "m_NormalTrigger", "AnimationTriggers"},
    {kSelectedTrigger, "m_HighlightedTrigger", "AnimationTriggers"},
    {kHighlightedTrigger, "m_HighlightedTrigger", "AnimationTriggers"},
    {kPressedTrigger, "m_PressedTrigger", "AnimationTriggers"},
    {kDisabledTrigger, "m_DisabledTrigger", "AnimationTriggers"},
};

void InitMultiplierRange(System::Object* attribute)
{
    // The cast is unchecked, so this may only be paired with a ValueRange attribute. The limits
    // are 1 and 5, and the default multiplier of 1 sits at the lower end.
    static_cast<TavixEngine::ValueRange*>(attribute)->ctor(1.0f, 5.0f);
}
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(ColorBlock, "TavixEngine.UI", "TavixEngine.UI", "ColorBlock",
                                 COLOR_BLOCK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(AnimationTriggers, "TavixEngine.UI", "TavixEngine.UI",
                                 "AnimationTriggers", ANIMATION_TRIGGERS_MEMBERS);
