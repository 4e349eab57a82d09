/*
 * Keeps a skin's styles findable by name. Apply, run on enable and after each setter, fills empty
 * slots through BuildStyleCache and rebuilds the table that FindStyle, GetStyle and GetEnumerator
 * read; the lookups build it themselves when there is none yet. Custom styles enter the table
 * after the built-in ones, which is what lets them take over a name. The current skin, the
 * skin-changed callbacks and the error style are static and so shared by all skins; a skin that
 * becomes current also sets the default font of GUIStyle.
 */
#include "ScriptInterface/ScriptingAPI/GUISkin.h"

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Font.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace TavixEngine
{
namespace
{
System::String* Text(const std::string& text)
{
    return System::String::New(text.c_str(), text.size());
}

// The key of a style name: upper-cased unit by unit (ASCII and Latin-1
// letters), so that names differing only in letter case meet.
System::String* StyleKey(System::String* name)
{
    const int32_t length = name != nullptr ? name->get_Length() : 0;
    std::u16string key(name != nullptr ? name->GetChars() : u"", size_t(length));
    // Both ranges lie 0x20 above their capitals: 0xE9 becomes 0xC9. 0xF7 is the division sign, not
    // a letter, and 0xFF stays as it is because its capital lies outside Latin-1.
    for (char16_t& c : key)
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = char16_t(c - 0x20);
    return System::String::New(key.data(), int32_t(key.size()));
}

void EnterStyle(GUISkin::StyleTable* table, System::String* name, GUIStyle* style)
{
    table->set_Item(StyleKey(name), style);
}
}  // namespace

void GUISettings::ctor()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color{0.5f, 0.5f, 1.0f, 1.0f};
}

void GUISkin::ctor()
{
    m_Settings = New<GUISettings>();
    ScriptableObject::ctor();
    m_CustomStyles = System::ArrayOf<GUIStyle*>::New(1);
}

void GUISkin::OnEnable()
{
    Apply();
}

void GUISkin::Apply()
{
    if (m_CustomStyles == nullptr)
        Debug::Internal_Log(0, Text("There are no custom styles in this skin"), nullptr);
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    // Slots without a style get a plain one: box, button, toggle, label,
    // window, textField, textArea, then the rest in slot order.
    GUIStyle** fillOrder[] = {&m_box,    &m_button,    &m_toggle,  &m_label,
                              &m_window, &m_textField, &m_textArea};
    for (GUIStyle** slot : fillOrder)
        if (*slot == nullptr)
            *slot = New<GUIStyle>();
// Slots filled by the loop above are no longer null and are passed over here. After this no slot
// is null, which the naming loop below relies on.
#define TAVIX_GUI_SKIN_FILL(field, ...)                                                            \
    if (field == nullptr)                                                                          \
        field = New<GUIStyle>();
    TAVIX_GUI_SKIN_SLOTS(TAVIX_GUI_SKIN_FILL)
#undef TAVIX_GUI_SKIN_FILL

    m_Styles = New<StyleTable>();
    struct Slot
    {
        GUIStyle* style;
        const char* name;
    };
    const Slot slots[] = {
#define TAVIX_GUI_SKIN_ENTRY(field, accessor, name, ...) {field, name},
        TAVIX_GUI_SKIN_SLOTS(TAVIX_GUI_SKIN_ENTRY)
#undef TAVIX_GUI_SKIN_ENTRY
    };
    for (const Slot& slot : slots)
    {
        System::String* name = System::String::New(slot.name);
        EnterStyle(m_Styles, name, slot.style);
        // The slot's name replaces the style's own: a style named "Big" that is put into m_box is
        // called "box" from here on.
        slot.style->set_name(name);
    }
    if (m_CustomStyles != nullptr)
        for (int32_t i = 0; i < m_CustomStyles->get_Length(); ++i)
            if (GUIStyle* style = m_CustomStyles->Data()[i])
                EnterStyle(m_Styles, style->get_name(), style);

    GUIStyle* error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

void GUISkin::set_font(Font* value)
{
    m_Font = value;
    if (current == this)
        GUIStyle::SetDefaultFont(value);
    Apply();
}

void GUISkin::set_customStyles(System::ArrayOf<GUIStyle*>* value)
{
    m_CustomStyles = value;
    Apply();
}

GUIStyle* GUISkin::FindStyle(System::String* styleName)
{
    if (!Object::op_Implicit(this))
    {
        Debug::Internal_Log(2, Text("GUISkin is NULL"), nullptr);
        return nullptr;
    }
    if (m_Styles == nullptr)
        BuildStyleCache();
    GUIStyle* style = nullptr;
    m_Styles->TryGetValue(StyleKey(styleName), style);
    return style;
}

GUIStyle* GUISkin::GetStyle(System::String* styleName)
{
    if (GUIStyle* style = FindStyle(styleName))
        return style;
    // The warning ends with the current event's type, so a miss while no event is current raises
    // here instead of returning the error style.
    Event* event = Event::get_current();
    if (event == nullptr)
        RaiseNullReferenceForObject(nullptr);
    const std::string text = "Unable to find style '" + ToUTF8(styleName) + "' in skin '" +
                             ToUTF8(get_name()) + "' " + std::to_string(event->get_type());
    Debug::Internal_Log(1, Text(text), nullptr);
    return get_error();
}

System::Collections::IEnumerator* GUISkin::GetEnumerator()
{
    if (m_Styles == nullptr)
        BuildStyleCache();
    // The values are copied, so a rebuild of the table during the walk does not disturb it. Twenty
    // built-in styles and two custom ones, one of them named "Box", give 21 entries.
    auto* styles = System::ArrayOf<GUIStyle*>::New(m_Styles->get_Count());
    int32_t i = 0;
    for (const auto& entry : *m_Styles)
        styles->Data()[i++] = entry.value;
    return New<GUISkinStyles>(styles);
}

void GUISkin::MakeCurrent()
{
    // Skin and font are in place before the callbacks run, so a callback that reads them sees the
    // new ones.
    current = this;
    GUIStyle::SetDefaultFont(m_Font);
    if (m_SkinChanged != nullptr)
        m_SkinChanged->Invoke();
}

GUIStyle* GUISkin::get_error()
{
    if (ms_Error == nullptr)
        ms_Error = New<GUIStyle>();
    return ms_Error;
}

}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUISettings, "TavixEngine", "TavixEngine",
                                 "GUISettings", GUI_SETTINGS_MEMBERS);

// The slash marks a nested type: scripts know the C++ class GUISkinStyles as StyleEnumerator
// inside GUISkin.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUISkinStyles, "TavixEngine", "TavixEngine",
                                 "GUISkin/StyleEnumerator", GUI_SKIN_STYLES_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUISkin, "TavixEngine", "TavixEngine", "GUISkin",
                                 GUI_SKIN_MEMBERS);
