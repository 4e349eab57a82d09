#pragma once
// Keeps at most one of its toggles on and, unless switching off is allowed,
// at least one.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "ScriptInterface/UI/EventData.h"

namespace TavixEngine::UI
{
class Toggle;

#define TOGGLE_GROUP_MEMBERS(X)                                                                    \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath, 36>)                \
    X(Field, bool, m_AllowSwitchOff, kScriptingFieldPrivate)                                       \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, Toggles*, m_Toggles, kScriptingFieldPrivate)                                          \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_allowSwitchOff, set_allowSwitchOff, RegisterToggle, UnregisterToggle,           \
      NotifyToggleOn, AnyTogglesOn, ActiveToggles, SetAllTogglesOff)                               \
    X(Method, ValidateToggleIsInGroup, kScriptingMethodPrivate)

class ToggleGroup : public UIComponent
{
    TAVIX_MANAGED_CLASS(ToggleGroup, UIComponent)

    using Toggles = System::Collections::Generic::List<Toggle*>;

    void ctor() { m_Toggles = New<Toggles>(); }

    bool get_allowSwitchOff() const { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Every other member is turned off through its setter.
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn();
    // The members that are on, in list order, each tested as the sequence reaches it.
    System::Collections::IEnumerator* ActiveToggles();
    // Every member off, even when switching off is not allowed.
    void SetAllTogglesOff();
    // ArgumentException for none or a toggle that is not a member.
    void ValidateToggleIsInGroup(Toggle* toggle);

    TAVIX_MANAGED_MEMBERS(TOGGLE_GROUP_MEMBERS)
};

#define ACTIVE_TOGGLE_SEQUENCE_MEMBERS(X)                                                          \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, ToggleGroup*, group, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, index, kScriptingFieldPrivate)                                               \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The lazily evaluated sequence of a group's members that are on.
class ActiveToggleSequence : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(ActiveToggleSequence, System::Object)

    void ctor(ToggleGroup* group_)
    {
        group = group_;
        index = -1;
    }
    bool MoveNext() override;
    System::Object* get_Current() override;
    void Reset() override { index = -1; }

    TAVIX_MANAGED_MEMBERS(ACTIVE_TOGGLE_SEQUENCE_MEMBERS)
};
}  // namespace TavixEngine::UI
