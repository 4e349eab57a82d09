#pragma once
// A selectable that raises its click event on a left click or a submit; a
// submit also shows the pressed look for one fade time.

#include "Platform/ClassLibrary/SystemCollections.h"
#include "Platform/ScriptRuntime/ManagedRoutine.h"
#include "Runtime/ScriptingAPI/SerializedEvent.h"
#include "Runtime/UI/Selectable.h"

namespace TavixEngine::UI
{
class ButtonClickedEvent : public Events::SerializedEvent<>
{
    TAVIX_MANAGED_CLASS(ButtonClickedEvent, Events::SerializedEvent<>)
};

class Button : public Selectable, public PointerClickHandler, public SubmitHandler
{
    TAVIX_MANAGED_CLASS(Button, Selectable)

    // The event is made before the selectable's construction.
    void ctor();

    ButtonClickedEvent* get_onClick() const { return m_OnClick; }
    void set_onClick(ButtonClickedEvent* value) { m_OnClick = value; }

    // Left button only.
    void OnPointerClick(PointerEventData* eventData) override;
    // The click, then, while still active and interactable, the pressed look
    // until the finish-submit coroutine shows the current state again.
    void OnSubmit(EventData* eventData) override;
    // Raises the click event while active and interactable.
    void Press();
    // Waits the colour block's fade time in unscaled time, then shows the
    // current state.
    System::Collections::IEnumerator* OnFinishSubmit();

    ButtonClickedEvent* m_OnClick;
};

// The finish-submit coroutine of a button.
class ButtonFinishSubmit : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(ButtonFinishSubmit, System::Object)

    void ctor(Button* button_) { button = button_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override { System::ThrowNotSupportedException(); }
    ManagedRoutine Steps();

    Button* button;
    float fadeTime;
    float elapsedTime;
    int32_t state;  // 0 not started, 1 waiting, -1 finished
    System::Object* current;
    ManagedRoutine routine;
};
}  // namespace TavixEngine::UI
