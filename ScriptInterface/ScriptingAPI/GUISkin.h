#pragma once
// TavixEngine.GUISkin: the styles the managed GUI draws with, a scriptable
// object stored in skin assets: one font, twenty built-in styles (one per
// kind of control), the author's custom styles and a settings record. Styles
// are found by name, ordinally and without regard to case, in a table built on
// demand; a custom style named like a built-in one (in any letter case) hides
// it from name lookups. One skin at a time is current.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
class Font;

#define GUI_SETTINGS_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSerializable | kScriptingTypeSealed)                                    \
    X(Field, bool, m_DoubleClickSelectsWord, kScriptingFieldPrivate)                               \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_TripleClickSelectsLine, kScriptingFieldPrivate)                               \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Color, m_CursorColor, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_CursorFlashSpeed, kScriptingFieldPrivate)                                    \
    X(Attribute, SerializeField)                                                                   \
    X(Field, Color, m_SelectionColor, kScriptingFieldPrivate)                                      \
    X(Attribute, SerializeField)                                                                   \
    X(Constructor)

// Stored with the skin; no GUI code reads it.
class GUISettings : public System::Object
{
    TAVIX_MANAGED_CLASS(GUISettings, System::Object)

    void ctor();

    TAVIX_MANAGED_MEMBERS(GUI_SETTINGS_MEMBERS)
};

// The built-in slots in their stored order: X(field, accessor, name, ...), the
// arguments after X passed on to each.
#define TAVIX_GUI_SKIN_SLOTS(X, ...)                                                               \
    X(m_box, box, "box", __VA_ARGS__)                                                              \
    X(m_button, button, "button", __VA_ARGS__)                                                     \
    X(m_toggle, toggle, "toggle", __VA_ARGS__)                                                     \
    X(m_label, label, "label", __VA_ARGS__)                                                        \
    X(m_textField, textField, "textfield", __VA_ARGS__)                                            \
    X(m_textArea, textArea, "textarea", __VA_ARGS__)                                               \
    X(m_window, window, "window", __VA_ARGS__)                                                     \
    X(m_horizontalSlider, horizontalSlider, "horizontalslider", __VA_ARGS__)                       \
    X(m_horizontalSliderThumb, horizontalSliderThumb, "horizontalsliderthumb", __VA_ARGS__)        \
    X(m_verticalSlider, verticalSlider, "verticalslider", __VA_ARGS__)                             \
    X(m_verticalSliderThumb, verticalSliderThumb, "verticalsliderthumb", __VA_ARGS__)              \
    X(m_horizontalScrollbar, horizontalScrollbar, "horizontalscrollbar", __VA_ARGS__)              \
    X(m_horizontalScrollbarThumb, horizontalScrollbarThumb, "horizontalscrollbarthumb",            \
      __VA_ARGS__)                                                                                 \
    X(m_horizontalScrollbarLeftButton, horizontalScrollbarLeftButton,                              \
      "horizontalscrollbarleftbutton", __VA_ARGS__)                                                \
    X(m_horizontalScrollbarRightButton, horizontalScrollbarRightButton,                            \
      "horizontalscrollbarrightbutton", __VA_ARGS__)                                               \
    X(m_verticalScrollbar, verticalScrollbar, "verticalscrollbar", __VA_ARGS__)                    \
    X(m_verticalScrollbarThumb, verticalScrollbarThumb, "verticalscrollbarthumb", __VA_ARGS__)     \
    X(m_verticalScrollbarUpButton, verticalScrollbarUpButton, "verticalscrollbarupbutton",         \
      __VA_ARGS__)                                                                                 \
    X(m_verticalScrollbarDownButton, verticalScrollbarDownButton, "verticalscrollbardownbutton",   \
      __VA_ARGS__)                                                                                 \
    X(m_ScrollView, scrollView, "scrollview", __VA_ARGS__)

#define GUI_SKIN_STYLES_MEMBERS(X)                                                                 \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, System::ArrayOf<GUIStyle*>*, styles, kScriptingFieldPrivate)                          \
    X(Field, int32_t, index, kScriptingFieldPrivate)                                               \
    X(Methods, MoveNext, get_Current, Reset)

// The styles of a skin's table at the time it was asked for, in the table's
// order.
class GUISkinStyles : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(GUISkinStyles, System::Object)

    void ctor(System::ArrayOf<GUIStyle*>* styles_)
    {
        styles = styles_;
        index = -1;
    }
    bool MoveNext() override { return ++index < styles->get_Length(); }
    System::Object* get_Current() override { return styles->Data()[index]; }
    void Reset() override { index = -1; }

    TAVIX_MANAGED_MEMBERS(GUI_SKIN_STYLES_MEMBERS)
};

// A built-in slot's entries in the skin's member list.
#define GUI_SKIN_SLOT_MEMBERS(field, accessor, name, X)                                            \
    X(Field, GUIStyle*, field, kScriptingFieldPrivate)                                             \
    X(Attribute, SerializeField)

#define GUI_SKIN_MEMBERS(X)                                                                        \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Field, Font*, m_Font, kScriptingFieldPrivate)                                                \
    X(Attribute, SerializeField)                                                                   \
    TAVIX_GUI_SKIN_SLOTS(GUI_SKIN_SLOT_MEMBERS, X)                                                 \
    X(Field, System::ArrayOf<GUIStyle*>*, m_CustomStyles, kScriptingFieldPublic)                   \
    X(Field, GUISettings*, m_Settings, kScriptingFieldPrivate)                                     \
    X(Attribute, SerializeField)                                                                   \
    /* not stored; keys upper-cased */                                                             \
    X(Field, StyleTable*, m_Styles, kScriptingFieldPrivate | kScriptingFieldNotSerialized)         \
    X(StaticInline, GUIStyle*, ms_Error, kScriptingFieldPrivate)                                   \
    X(StaticInline, GUISkin*, current, kScriptingFieldPublic)                                      \
    X(StaticInline, System::Action*, m_SkinChanged, kScriptingFieldPublic)                         \
    X(Constructor)                                                                                 \
    X(Method, OnEnable, kScriptingMethodPrivate)                                                   \
    X(Methods, Apply, get_font, set_font, FindStyle, GetStyle, MakeCurrent, GetEnumerator,         \
      get_error)

class GUISkin : public ScriptableObject
{
    TAVIX_MANAGED_CLASS(GUISkin, ScriptableObject)

    using StyleTable = System::Collections::Generic::Dictionary<System::String*, GUIStyle*>;

    // Default settings and one null custom style.
    void ctor();
    // The engine's enable message.
    void OnEnable();
    // Fills the null slots, names the built-in styles after their slots and
    // builds the style table again.
    void Apply();

    Font* get_font() { return m_Font; }
    // The default font too when this skin is current.
    void set_font(Font* value);
#define TAVIX_GUI_SKIN_SLOT_ACCESSORS(field, accessor, ...)                                        \
    GUIStyle* get_##accessor()                                                                     \
    {                                                                                              \
        return field;                                                                              \
    }                                                                                              \
    void set_##accessor(GUIStyle* value)                                                           \
    {                                                                                              \
        field = value;                                                                             \
        Apply();                                                                                   \
    }
    TAVIX_GUI_SKIN_SLOTS(TAVIX_GUI_SKIN_SLOT_ACCESSORS)
#undef TAVIX_GUI_SKIN_SLOT_ACCESSORS
    System::ArrayOf<GUIStyle*>* get_customStyles()
    {
        return m_CustomStyles;
    }
    void set_customStyles(System::ArrayOf<GUIStyle*>* value);
    GUISettings* get_settings()
    {
        return m_Settings;
    }

    // Null when no style has the name, or (with an error) when the skin is
    // destroyed.
    GUIStyle* FindStyle(System::String* styleName);
    // The error style, with a warning, when no style has the name.
    GUIStyle* GetStyle(System::String* styleName);
    // The styles of the table (built when there is none), values only.
    System::Collections::IEnumerator* GetEnumerator();
    // This skin becomes current, its font the default font of every style;
    // then the skin-changed callbacks run in the order they were added.
    void MakeCurrent();
    // Stretches in height and draws red text; made on first use and kept.
    static GUIStyle* get_error();

    TAVIX_MANAGED_MEMBERS(GUI_SKIN_MEMBERS)

private:
    void BuildStyleCache();
};
}  // namespace TavixEngine
