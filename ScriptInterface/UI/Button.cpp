/*
 * Turns a left click or a submit into a raise of the button's event. Both paths go through Press,
 * which raises nothing unless the button is active and interactable. A submit also shows the
 * pressed look and starts a coroutine that later returns the button to its current selection
 * state.
 */
#include "ScriptInterface/UI/Button.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/UI/ComponentAttributes.h"

namespace TavixEngine::UI
{
void Button::ctor()
{
    m_OnClick = New<ButtonClickedEvent>();
    Selectable::ctor();
}

void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    m_OnClick->Raise();
}

void Button::OnPointerClick(PointerEventData* eventData)
{
    if (eventData->button != PointerButton::Left)
        return;
    Press();
}

void Button::OnSubmit(EventData*)
{
    Press();
    // Tested again because the event's handlers run inside Press and may have switched the button
    // off; then no fade starts.
    if (!IsActive() || !IsInteractable())
        return;
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

System::Collections::IEnumerator* Button::OnFinishSubmit()
{
    return New<ButtonFinishSubmit>(this);
}

ManagedRoutine ButtonFinishSubmit::Steps()
{
    fadeTime = button->m_Colors.m_FadeDuration;
    elapsedTime = 0.0f;
    // With a fade time of 0.1 and steps of 0.04 the sum goes 0.04, 0.08, 0.12, yielding each time;
    // the fourth resume restores the look. A zero fade time never yields.
    while (elapsedTime < fadeTime)
    {
        elapsedTime += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    button->DoStateTransition(button->get_currentSelectionState(), false);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "UI/Button";
constexpr char kFormerOnClick[] = "onClick";
const FormerFieldName s_FormerOnClick(kFormerOnClick, "m_OnClick");
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(ButtonClickedEvent, "TavixEngine.UI", "TavixEngine.UI",
                                 "ButtonClickedEvent", BUTTON_CLICKED_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Button, "TavixEngine.UI", "TavixEngine.UI", "Button",
                                 BUTTON_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ButtonFinishSubmit, "TavixEngine.UI", "TavixEngine.UI",
                                 "ButtonFinishSubmit", BUTTON_FINISH_SUBMIT_MEMBERS);
