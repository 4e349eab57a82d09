/*
 * Keeps the state m_IsOn in step with a group, a check mark and an event. A click or submit goes
 * through InternalToggle and set_isOn to Set, which lets the group overrule the change before it
 * fades the mark and raises the event. Joining and leaving a group goes through SetToggleGroup,
 * and an inactive toggle neither registers with its group nor notifies it.
 */
#include "ScriptInterface/UI/Toggle.h"

#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/Graphic.h"
#include "ScriptInterface/UI/ToggleGroup.h"

namespace TavixEngine::UI
{
void Toggle::ctor()
{
    toggleTransition = ToggleTransition::Fade;
    onValueChanged = New<ToggleEvent>();
    Selectable::ctor();
}

// The group is left, joined and told through SetToggleGroup, which sets m_Group.
void Toggle::set_group(ToggleGroup* value)
{
    SetToggleGroup(value, true);
    PlayEffect(true);
}

void Toggle::Set(bool value, bool sendCallback)
{
    if (m_IsOn == value)
        return;
    m_IsOn = value;
    if (!Object::op_Equality(m_Group, nullptr) && IsActive())
    {
        // Switching off the last member that is on, in a group that does not allow it, puts m_IsOn
        // back to true and notifies the group as if it had just been switched on.
        if (m_IsOn || (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff()))
        {
            m_IsOn = true;
            m_Group->NotifyToggleOn(this);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    // Passes m_IsOn and not value, so listeners get true when the group refused the switch to off.
    if (sendCallback)
        onValueChanged->Raise(m_IsOn);
}

void Toggle::PlayEffect(bool instant)
{
    if (Object::op_Equality(graphic, nullptr))
        return;
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeDuration, true);
}

void Toggle::SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue)
{
    // Kept to tell a real change of group from rejoining the same one, which sends no notice
    // below.
    ToggleGroup* old = m_Group;
    if (!Object::op_Equality(m_Group, nullptr))
        m_Group->UnregisterToggle(this);
    // OnDisable passes null without setting the member: the toggle leaves the group but m_Group
    // remembers it for OnEnable.
    if (setMemberValue)
        m_Group = newGroup;
    if (!Object::op_Equality(m_Group, nullptr) && IsActive())
        m_Group->RegisterToggle(this);
    if (!Object::op_Equality(newGroup, nullptr) && !Object::op_Equality(newGroup, old) && m_IsOn &&
        IsActive())
        m_Group->NotifyToggleOn(this);
}

void Toggle::InternalToggle()
{
    if (!IsActive() || !IsInteractable())
        return;
    set_isOn(!m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(EventData*)
{
    InternalToggle();
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetToggleGroup(m_Group, false);
    // Rejoining keeps the group's rule of one member on: this one wins.
    if (!Object::op_Equality(m_Group, nullptr) && m_IsOn && IsActive())
        m_Group->NotifyToggleOn(this);
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::OnDidApplyAnimationProperties()
{
    if (!Object::op_Equality(graphic, nullptr))
    {
        const bool shown = !Mathf::Approximately(graphic->get_canvasRenderer()->GetColor().a, 0.0f);
        if (m_IsOn != shown)
        {
            // Set returns early on an equal state, so the shown state goes back first. If an
            // animation wrote true while the alpha is 0, m_IsOn becomes false and Set(true) then
            // runs in full.
            m_IsOn = shown;
            Set(!shown, true);
        }
    }
    Selectable::OnDidApplyAnimationProperties();
}

TAVIX_MANAGED_ENUM_METADATA(ToggleTransition, "TavixEngine.UI", "TavixEngine.UI",
                            "ToggleTransition");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "UI/Toggle";
// The earlier serialized name of m_IsOn, which lets data saved under it still load.
constexpr char kFormerIsOn[] = "m_IsActive";
const FormerFieldName s_FormerIsOn(kFormerIsOn, "m_IsOn");

void InitIsOnTooltip(System::Object* attribute)
{
    // The cast holds because TOGGLE_MEMBERS pairs this function with the TooltipText attribute.
    static_cast<TavixEngine::TooltipText*>(attribute)->ctor(
        System::String::New("Is the toggle currently on or off?"));
}
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(ToggleEvent, "TavixEngine.UI", "TavixEngine.UI", "ToggleEvent",
                                 TOGGLE_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Toggle, "TavixEngine.UI", "TavixEngine.UI", "Toggle",
                                 TOGGLE_MEMBERS);
