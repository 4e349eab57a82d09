#pragma once
// The stored records of a selectable's visual transitions: the tints of its
// four states with a multiplier and a fade time, and the animator trigger
// names of the same states.

#include <cstddef>

#include "Platform/ClassLibrary/SystemString.h"
#include "Runtime/ScriptingAPI/Color.h"

namespace TavixEngine::UI
{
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

    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;
};
static_assert(sizeof(ColorBlock) == 72);
static_assert(offsetof(ColorBlock, m_HighlightedColor) == 16);
static_assert(offsetof(ColorBlock, m_DisabledColor) == 48);
static_assert(offsetof(ColorBlock, m_ColorMultiplier) == 64);
static_assert(offsetof(ColorBlock, m_FadeDuration) == 68);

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

    System::String* m_NormalTrigger;
    System::String* m_HighlightedTrigger;
    System::String* m_PressedTrigger;
    System::String* m_DisabledTrigger;
};
}  // namespace TavixEngine::UI
