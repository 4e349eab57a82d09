#pragma once
// A selectable with an on and off state, shown by fading a check mark in or
// out; a left click or a submit flips it. Toggles of one group keep at most
// one member on.

#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"
#include "ScriptInterface/UI/CanvasUpdateRegistry.h"
#include "ScriptInterface/UI/Selectable.h"

namespace TavixEngine::UI
{
class ToggleGroup;

enum class ToggleTransition : int32_t
{
    None = 0,
    Fade = 1,
};
TAVIX_MANAGED_ENUM(ToggleTransition)

#define TOGGLE_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

class ToggleEvent : public Events::SerializedEvent<bool>
{
    TAVIX_MANAGED_CLASS(ToggleEvent, Events::SerializedEvent<bool>)

    TAVIX_MANAGED_MEMBERS(TOGGLE_EVENT_MEMBERS)
};

#define TOGGLE_MEMBERS(X)                                                                          \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath, 35>)                \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, PointerClickHandler)                                                              \
    X(Interface, SubmitHandler)                                                                    \
    X(Interface, CanvasUpdateElement)                                                              \
    X(Field, ToggleTransition, toggleTransition, kScriptingFieldPublic)                            \
    X(Field, Graphic*, graphic, kScriptingFieldPublic)                                             \
    X(Field, ToggleGroup*, m_Group, kScriptingFieldPrivate)                                        \
    X(Attribute, SerializeField)                                                                   \
    X(Field, ToggleEvent*, onValueChanged, kScriptingFieldPublic)                                  \
    X(Field, bool, m_IsOn, kScriptingFieldPrivate)                                                 \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerIsOn>)         \
    X(Attribute, TavixEngine::TooltipText, &InitIsOnTooltip)                                       \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_group, set_group, get_isOn, set_isOn)                                           \
    X(Method, Set, kScriptingMethodPrivate)                                                        \
    X(Method, PlayEffect, kScriptingMethodPrivate)                                                 \
    X(Method, SetToggleGroup, kScriptingMethodPrivate)                                             \
    X(Method, InternalToggle, kScriptingMethodPrivate)                                             \
    X(Methods, OnPointerClick, OnSubmit, Rebuild, get_transform, IsDestroyed)                      \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, Start, kScriptingMethodFamily)                                                       \
    X(Method, OnDidApplyAnimationProperties, kScriptingMethodFamily)

class Toggle : public Selectable,
               public PointerClickHandler,
               public SubmitHandler,
               public CanvasUpdateElement
{
    TAVIX_MANAGED_CLASS(Toggle, Selectable)

    static constexpr float kFadeDuration = 0.1f;

    void ctor();

    ToggleGroup* get_group() const { return m_Group; }
    void set_group(ToggleGroup* value);
    bool get_isOn() const { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    // Applies the group's rules, shows the state and raises the event, also
    // when the group forced the toggle back on.
    void Set(bool value, bool sendCallback);
    // Fades the check mark to the state, at once or over 0.1 s of unscaled time.
    void PlayEffect(bool instant);
    // Leaves the current group; joins m_Group while active; a new group hears
    // that a toggle that is on joined it.
    void SetToggleGroup(ToggleGroup* newGroup, bool setMemberValue);
    // Flips the state while active and interactable.
    void InternalToggle();

    void OnPointerClick(PointerEventData* eventData) override;
    void OnSubmit(EventData* eventData) override;

    void Rebuild(CanvasUpdateStage) override {}
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIComponent::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override { PlayEffect(true); }
    // An animation that wrote m_IsOn directly: the check mark's alpha tells
    // the state it showed, and the written state is applied with the group's rules.
    void OnDidApplyAnimationProperties() override;

    TAVIX_MANAGED_MEMBERS(TOGGLE_MEMBERS)
};
}  // namespace TavixEngine::UI
