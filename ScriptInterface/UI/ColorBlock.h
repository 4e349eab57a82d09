#pragma once
// The stored records of a selectable's visual transitions: the tints of its
// four states with a multiplier and a fade time, and the animator trigger
// names of the same states.

#include <cstddef>

#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Color.h"

namespace TavixEngine::UI
{
#define COLOR_BLOCK_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, Color, m_NormalColor, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kNormalColor>)                     \
    X(Field, Color, m_HighlightedColor, kScriptingFieldPrivate)                                    \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kSelectedColor>)                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kHighlightedColor>)                \
    X(Field, Color, m_PressedColor, kScriptingFieldPrivate)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kPressedColor>)                    \
    X(Field, Color, m_DisabledColor, kScriptingFieldPrivate)                                       \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kDisabledColor>)                   \
    X(Field, float, m_ColorMultiplier, kScriptingFieldPrivate)                                     \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::ValueRange, &InitMultiplierRange)                                    \
    X(Field, float, m_FadeDuration, kScriptingFieldPrivate)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kFadeDuration>)                    \
    X(Methods, get_normalColor, set_normalColor, get_highlightedColor, set_highlightedColor,       \
      get_pressedColor, set_pressedColor, get_disabledColor, set_disabledColor,                    \
      get_colorMultiplier, set_colorMultiplier, get_fadeDuration, set_fadeDuration,                \
      get_defaultColorBlock)

struct ColorBlock
{
    TAVIX_MANAGED_STRUCT(ColorBlock)

    Color get_normalColor() const { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() const { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() const { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() const { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() const { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() const { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }

    // A new record with the default tints, multiplier 1 and 0.1 s.
    static ColorBlock get_defaultColorBlock();
    // Every channel and both floats exactly.
    bool EqualsValue(const ColorBlock& other) const;

    TAVIX_MANAGED_MEMBERS(COLOR_BLOCK_MEMBERS)
};
static_assert(sizeof(ColorBlock) == 72);
static_assert(offsetof(ColorBlock, m_HighlightedColor) == 16);
static_assert(offsetof(ColorBlock, m_DisabledColor) == 48);
static_assert(offsetof(ColorBlock, m_ColorMultiplier) == 64);
static_assert(offsetof(ColorBlock, m_FadeDuration) == 68);

#define ANIMATION_TRIGGERS_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, m_NormalTrigger, kScriptingFieldPrivate)                             \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kNormalTrigger>)                   \
    X(Field, System::String*, m_HighlightedTrigger, kScriptingFieldPrivate)                        \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kSelectedTrigger>)                 \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kHighlightedTrigger>)              \
    X(Field, System::String*, m_PressedTrigger, kScriptingFieldPrivate)                            \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kPressedTrigger>)                  \
    X(Field, System::String*, m_DisabledTrigger, kScriptingFieldPrivate)                           \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, FormerlySerializedAsAttribute, &InitFormerName<kDisabledTrigger>)                 \
    X(Constructor)                                                                                 \
    X(Methods, get_normalTrigger, set_normalTrigger, get_highlightedTrigger,                       \
      set_highlightedTrigger, get_pressedTrigger, set_pressedTrigger, get_disabledTrigger,         \
      set_disabledTrigger)

class AnimationTriggers : public System::Object
{
    TAVIX_MANAGED_CLASS(AnimationTriggers, System::Object)

    // The trigger names the scenes' animator controllers use.
    static constexpr const char* kDefaultNormalTrigger = "Normal";
    static constexpr const char* kDefaultHighlightedTrigger = "Highlighted";
    static constexpr const char* kDefaultPressedTrigger = "Pressed";
    static constexpr const char* kDefaultDisabledTrigger = "Disabled";

    void ctor();

    System::String* get_normalTrigger() const { return m_NormalTrigger; }
    void set_normalTrigger(System::String* value) { m_NormalTrigger = value; }
    System::String* get_highlightedTrigger() const { return m_HighlightedTrigger; }
    void set_highlightedTrigger(System::String* value) { m_HighlightedTrigger = value; }
    System::String* get_pressedTrigger() const { return m_PressedTrigger; }
    void set_pressedTrigger(System::String* value) { m_PressedTrigger = value; }
    System::String* get_disabledTrigger() const { return m_DisabledTrigger; }
    void set_disabledTrigger(System::String* value) { m_DisabledTrigger = value; }

    TAVIX_MANAGED_MEMBERS(ANIMATION_TRIGGERS_MEMBERS)
};
}  // namespace TavixEngine::UI
