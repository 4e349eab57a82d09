/*
 * Keeps the member list behind a toggle group and walks it by index: registration edits the list,
 * NotifyToggleOn turns off the rivals of one member, and the queries look for members that are on.
 * ActiveToggles hands out an ActiveToggleSequence that reads the group's own list while it is
 * stepped, so later changes to the members show up in a sequence already handed out.
 */
#include "ScriptInterface/UI/ToggleGroup.h"

#include <string>

#include "Kits/ClassLibrary/SystemException.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/ManagedChecks.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/Toggle.h"

namespace TavixEngine::UI
{
void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    // Registering twice leaves one entry, so the single Remove in UnregisterToggle takes the
    // toggle out completely.
    if (!m_Toggles->Contains(toggle))
        m_Toggles->Add(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    if (m_Toggles->Contains(toggle))
        m_Toggles->Remove(toggle);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle)
{
    // The check throws before a setter runs, so a toggle from outside leaves the members as they
    // were.
    ValidateToggleIsInGroup(toggle);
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

System::Collections::IEnumerator* ToggleGroup::ActiveToggles()
{
    return New<ActiveToggleSequence>(this);
}

void ToggleGroup::SetAllTogglesOff()
{
    // The flag stays raised while the setters run, so code that consults it during the loop finds
    // switching off allowed; the saved value comes back afterwards.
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
    const std::string message = "Toggle " + ObjectOrNullText(toggle) +
                                " is not part of ToggleGroup " + ObjectOrNullText(this);
    ThrowManagedException(New<System::ArgumentException>(System::String::New(message.c_str())));
}

bool ActiveToggleSequence::MoveNext()
{
    ToggleGroup::Toggles* toggles = group->m_Toggles;
    while (++index < toggles->get_Count())
        if (toggles->get_Item(index)->get_isOn())
            return true;
    // Parked at the count, so get_Current throws after the end until Reset.
    index = toggles->get_Count();
    return false;
}

System::Object* ActiveToggleSequence::get_Current()
{
    ToggleGroup::Toggles* toggles = group->m_Toggles;
    if (index < 0 || index >= toggles->get_Count())
        ThrowManagedException(New<System::InvalidOperationException>());
    return toggles->get_Item(index);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "UI/Toggle Group";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(ToggleGroup, "TavixEngine.UI", "TavixEngine.UI", "ToggleGroup",
                                 TOGGLE_GROUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ActiveToggleSequence, "TavixEngine.UI", "TavixEngine.UI",
                                 "ActiveToggleSequence", ACTIVE_TOGGLE_SEQUENCE_MEMBERS);
