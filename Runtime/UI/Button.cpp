/*
 * Turns left clicks and submits into the button's click event, and describes the button's classes
 * to the scripting runtime. Both inputs go through Press, which holds the test for active and
 * interactable. A submit then also shows the pressed state and starts a coroutine that waits out
 * the fade before the current state is shown again.
 */
#include "Runtime/UI/Button.h"

#include "Platform/ClassLibrary/SystemException.h"
#include "Runtime/ScriptingAPI/AnnotationAttributes.h"
#include "Runtime/ScriptingAPI/SerializationAttributes.h"
#include "Runtime/ScriptingAPI/Time.h"
#include "Runtime/UI/ComponentAttributes.h"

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
    // Tested again after Press, because a listener of the click event may have deactivated the
    // button or made it non-interactable in the meantime.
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
    // Read once, so a change of the colour block during the wait does not alter its length.
    fadeTime = button->m_Colors.m_FadeDuration;
    elapsedTime = 0.0f;
    // With a fade time of 0.1 and frames of 0.04 seconds the sum goes 0.04, 0.08, 0.12, so the
    // loop yields three times. A fade time of 0 yields not once and goes straight to the final
    // transition.
    while (elapsedTime < fadeTime)
    {
        elapsedTime += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // The state is asked for now, not at the submit, so a selection that moved during the wait is
    // shown correctly.
    button->DoStateTransition(button->get_currentSelectionState(), false);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// Named arrays, because a string literal cannot be a template argument, as the metadata below
// needs.
constexpr char kMenuPath[] = "UI/Button";
constexpr char kFormerOnClick[] = "onClick";
const FormerFieldName s_FormerOnClick(kFormerOnClick, "m_OnClick");
}  // namespace

TAVIX_MANAGED_CLASS_METADATA(ButtonClickedEvent, "TavixEngine.UI", "TavixEngine.UI",
                             "ButtonClickedEvent")
{
    b.Flags(kScriptingTypeSerializable);
}

TAVIX_MANAGED_CLASS_METADATA(Button, "TavixEngine.UI", "TavixEngine.UI", "Button")
{
    using C = Button;
    b.Attribute<TavixEngine::MenuPathAttribute>(&InitMenuPath<kMenuPath, 30>);
    b.Interface<PointerClickHandler>();
    b.Interface<SubmitHandler>();
    b.Field("m_OnClick", &C::m_OnClick, kScriptingFieldPrivate)
        .Attribute<TavixEngine::SerializeField>()
        .Attribute<TavixEngine::FormerlySerializedAsAttribute>(&InitFormerName<kFormerOnClick>);
    b.Method(".ctor", &C::ctor, kScriptingMethodFamily);
    b.Method("get_onClick", &C::get_onClick);
    b.Method("set_onClick", &C::set_onClick);
    b.Method("Press", &C::Press, kScriptingMethodPrivate);
    b.Method("OnPointerClick", &C::OnPointerClick);
    b.Method("OnSubmit", &C::OnSubmit);
    b.Method("OnFinishSubmit", &C::OnFinishSubmit, kScriptingMethodPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(ButtonFinishSubmit, "TavixEngine.UI", "TavixEngine.UI",
                             "ButtonFinishSubmit")
{
    using C = ButtonFinishSubmit;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("button", &C::button, kScriptingFieldPrivate);
    b.Field("fadeTime", &C::fadeTime, kScriptingFieldPrivate);
    b.Field("elapsedTime", &C::elapsedTime, kScriptingFieldPrivate);
    b.Field("state", &C::state, kScriptingFieldPrivate);
    b.Field("current", &C::current, kScriptingFieldPrivate);
    b.NativeMember("routine", &C::routine);
    b.Method(".ctor", &C::ctor);
    b.Method("MoveNext", &C::MoveNext);
    b.Method("get_Current", &C::get_Current);
    b.Method("Reset", &C::Reset);
}
