/*
 * Keeps the toggles of one group in a list and switches the others off when a member reports that
 * it is on. A toggle has to be registered before it may report, since the report throws for one
 * that is not in the list. The enumerator of active toggles walks the same live list by index and
 * tests each toggle only when it reaches it. The metadata at the end exposes both classes to
 * scripts by name.
 */
#include "Runtime/UI/ToggleGroup.h"

#include <string>

#include "Platform/ClassLibrary/SystemException.h"
#include "Runtime/ScriptingAPI/AnnotationAttributes.h"
#include "Runtime/ScriptingAPI/ManagedChecks.h"
#include "Runtime/ScriptingAPI/SerializationAttributes.h"
#include "Runtime/UI/ComponentAttributes.h"
#include "Runtime/UI/Toggle.h"

namespace TavixEngine::UI
{
// The check keeps entries unique, so registering twice adds one entry and a single unregister
// removes the toggle.
void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    if (m_Toggles->Contains(toggle))
        m_Toggles->Remove(toggle);
}

// Validation comes first: a null or foreign toggle throws before any member has been changed. The
// toggle itself is skipped in the loop and keeps its state.
void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    ValidateToggleIsInGroup(toggle);
    // The count is read again on each turn, so the bound follows the list if a member's change
    // handling alters it.
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
    {
        Toggle* member = m_Toggles->get_Item(i);
        if (member != toggle)
            member->set_isOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn()
{
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        if (m_Toggles->get_Item(i)->get_isOn())
            return true;
    return false;
}

// Nothing is collected here. A toggle switched while the caller iterates is judged by its state at
// the step that reaches it.
System::Collections::IEnumerator* ToggleGroup::ActiveToggles()
{
    return New<ActiveToggleSequence>(this);
}

void ToggleGroup::SetAllTogglesOff()
{
    // The group allows having no toggle on for the length of the loop, and then gets back the
    // setting it had before.
    const bool allowed = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->get_Count(); ++i)
        m_Toggles->get_Item(i)->set_isOn(false);
    m_AllowSwitchOff = allowed;
}

void ToggleGroup::ValidateToggleIsInGroup(Toggle* toggle)
{
    if (toggle != nullptr && m_Toggles->Contains(toggle))
        return;
    // The text helper takes the pointer itself, so the message can be built for a null toggle too.
    const std::string message = "Toggle " + ObjectOrNullText(toggle) +
                                " is not part of ToggleGroup " + ObjectOrNullText(this);
    ThrowManagedException(New<System::ArgumentException>(System::String::New(message.c_str())));
}

// Moves on before testing. With states off, on, off, on and a start at -1 it stops at 1, then at
// 3, then ends at 4.
bool ActiveToggleSequence::MoveNext()
{
    ToggleGroup::Toggles* toggles = group->m_Toggles;
    while (++index < toggles->get_Count())
        if (toggles->get_Item(index)->get_isOn())
            return true;
    // Parks the index at the count, so get_Current throws after the end and a further MoveNext
    // again returns false.
    index = toggles->get_Count();
    return false;
}

System::Object* ActiveToggleSequence::get_Current()
{
    ToggleGroup::Toggles* toggles = group->m_Toggles;
    // Covers both the position before the first step and the one after the last; a list that has
    // shrunk below the index is caught as well.
    if (index < 0 || index >= toggles->get_Count())
        ThrowManagedException(New<System::InvalidOperationException>());
    return toggles->get_Item(index);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// A named array because it is passed as a template argument, which a string literal cannot be.
constexpr char kMenuPath[] = "UI/Toggle Group";
}  // namespace

TAVIX_MANAGED_CLASS_METADATA(ToggleGroup, "TavixEngine.UI", "TavixEngine.UI", "ToggleGroup")
{
    using C = ToggleGroup;
    b.Attribute<TavixEngine::MenuPathAttribute>(&InitMenuPath<kMenuPath, 36>);
    b.Field("m_AllowSwitchOff", &C::m_AllowSwitchOff, kScriptingFieldPrivate)
        .Attribute<TavixEngine::SerializeField>();
    b.Field("m_Toggles", &C::m_Toggles, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor, kScriptingMethodFamily);
    b.Method("get_allowSwitchOff", &C::get_allowSwitchOff);
    b.Method("set_allowSwitchOff", &C::set_allowSwitchOff);
    b.Method("RegisterToggle", &C::RegisterToggle);
    b.Method("UnregisterToggle", &C::UnregisterToggle);
    b.Method("NotifyToggleOn", &C::NotifyToggleOn);
    b.Method("AnyTogglesOn", &C::AnyTogglesOn);
    b.Method("ActiveToggles", &C::ActiveToggles);
    b.Method("SetAllTogglesOff", &C::SetAllTogglesOff);
    // Registered as private, like the two fields, while the calls that toggles and scripts make
    // are public by default.
    b.Method("ValidateToggleIsInGroup", &C::ValidateToggleIsInGroup, kScriptingMethodPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(ActiveToggleSequence, "TavixEngine.UI", "TavixEngine.UI",
                             "ActiveToggleSequence")
{
    using C = ActiveToggleSequence;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("group", &C::group, kScriptingFieldPrivate);
    b.Field("index", &C::index, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor);
    b.Method("MoveNext", &C::MoveNext);
    b.Method("get_Current", &C::get_Current);
    b.Method("Reset", &C::Reset);
}
