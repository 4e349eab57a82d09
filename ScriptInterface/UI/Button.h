#pragma once
// A selectable that raises its click event on a left click or a submit; a
// submit also shows the pressed look for one fade time.

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"
#include "ScriptInterface/UI/Selectable.h"

namespace TavixEngine::UI
{
#define BUTTON_CLICKED_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

class ButtonClickedEvent : public Events::SerializedEvent<>
{
    TAVIX_MANAGED_CLASS(ButtonClickedEvent, Events::SerializedEvent<>)

    TAVIX_MANAGED_MEMBERS(BUTTON_CLICKED_EVENT_MEMBERS)
};

#define BUTTON_MEMBERS(X)                                                                          \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath, 30>)                \
    X(Interface, PointerClickHandler)                                                              \
    X(Interface, SubmitHandler)                                                                    \
    X(Field, ButtonClickedEvent*, m_OnClick, kScriptingFieldPrivate)                               \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerOnClick>)      \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_onClick, set_onClick)                                                           \
    X(Method, Press, kScriptingMethodPrivate)                                                      \
    X(Methods, OnPointerClick, OnSubmit)                                                           \
    X(Method, OnFinishSubmit, kScriptingMethodPrivate)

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

    TAVIX_MANAGED_MEMBERS(BUTTON_MEMBERS)
};

#define BUTTON_FINISH_SUBMIT_MEMBERS(X)                                                            \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, Button*, button, kScriptingFieldPrivate)                                              \
    X(Field, float, fadeTime, kScriptingFieldPrivate)                                              \
    X(Field, float, elapsedTime, kScriptingFieldPrivate)                                           \
    X(Field, int32_t, state, kScriptingFieldPrivate) /* 0 not started, 1 waiting, -1 finished */   \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The finish-submit coroutine of a button.
class ButtonFinishSubmit : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(ButtonFinishSubmit, System::Object)

    void ctor(Button* button_) { button = button_; }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override { System::ThrowNotSupportedException(); }
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(BUTTON_FINISH_SUBMIT_MEMBERS)
};
}  // namespace TavixEngine::UI
