/*
 * Declares two alternatives built on PointerInputModule, with the same life cycle: UpdateModule,
 * the support and activation queries, then Process while active and DeactivateModule at the end.
 * The standalone class carries extra state for pacing repeated moves and lets scripts choose the
 * axis and button names, while the touch class needs only the mouse positions and one flag. Each
 * has a member list that supplies its fields and names the methods to register, so a new field or
 * scripted method belongs in that list.
 */
#pragma once
// The input modules of the event system: StandaloneInputModule for the mouse
// and for keyboard or gamepad navigation, TouchInputModule for fingers.

#include "ScriptInterface/UI/InputModule.h"

namespace TavixEngine::UI
{
// The first five fields have no SerializeField row, so the pacing and mouse state is not saved,
// while the names, rates and the flag are. An Attribute row applies to the Field above it, so the
// two have to stay next to each other.
#define STANDALONE_INPUT_MODULE_MEMBERS(X)                                                         \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kStandaloneMenuPath>)          \
    X(Field, float, m_PrevActionTime, kScriptingFieldPrivate)                                      \
    X(Field, Vector2, m_LastMoveVector, kScriptingFieldPrivate)                                    \
    X(Field, int32_t, m_ConsecutiveMoveCount, kScriptingFieldPrivate)                              \
    X(Field, Vector2, m_LastMousePosition, kScriptingFieldPrivate)                                 \
    X(Field, Vector2, m_MousePosition, kScriptingFieldPrivate)                                     \
    X(Field, System::String*, m_HorizontalAxis, kScriptingFieldPrivate)                            \
    X(Attribute, SerializeField)                                                                   \
    X(Field, System::String*, m_VerticalAxis, kScriptingFieldPrivate)                              \
    X(Attribute, SerializeField)                                                                   \
    X(Field, System::String*, m_SubmitButton, kScriptingFieldPrivate)                              \
    X(Attribute, SerializeField)                                                                   \
    X(Field, System::String*, m_CancelButton, kScriptingFieldPrivate)                              \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_InputActionsPerSecond, kScriptingFieldPrivate)                               \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_RepeatDelay, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Field, bool, m_AllowActivationOnMobileDevice, kScriptingFieldPrivate)                        \
    X(Attribute, SerializeField)                                                                   \
    X(Constructor)                                                                                 \
    X(Methods, UpdateModule, IsModuleSupported, ShouldActivateModule, ActivateModule,              \
      DeactivateModule, Process, SendUpdateEventToSelectedObject, SendMoveEventToSelectedObject,   \
      SendSubmitEventToSelectedObject, GetRawMoveVector, ProcessMouseEvent, ProcessMousePress,     \
      get_inputMode, get_horizontalAxis, set_horizontalAxis, get_verticalAxis, set_verticalAxis,   \
      get_submitButton, set_submitButton, get_cancelButton, set_cancelButton,                      \
      get_inputActionsPerSecond, set_inputActionsPerSecond, get_repeatDelay, set_repeatDelay,      \
      get_allowActivationOnMobileDevice, set_allowActivationOnMobileDevice)

// The move state works as one unit: m_PrevActionTime, m_LastMoveVector and m_ConsecutiveMoveCount
// are updated together when a move is sent and together decide when the next may follow.
class StandaloneInputModule : public PointerInputModule
{
    TAVIX_MANAGED_CLASS(StandaloneInputModule, PointerInputModule)

    void ctor();

    // Keeps the previous and current mouse positions up to date so that ShouldActivateModule can
    // tell whether the mouse moved.
    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    // Makes both mouse positions equal and makes sure the event system is given an object to
    // select.
    void ActivateModule() override;
    // Drops the selection and leaves the pacing state alone, so the time and direction of the last
    // move are still there after a later activation.
    void DeactivateModule() override { ClearSelection(); }
    void Process() override;

    // Whether the selection's update-selected handler used the event.
    bool SendUpdateEventToSelectedObject();
    // One move at once, the next after the repeat delay, then at the repeat rate.
    bool SendMoveEventToSelectedObject();
    // Returns whether submit or cancel was used. Process calls it last among the navigation steps
    // and does not look at the result.
    bool SendSubmitEventToSelectedObject();
    // Returns the raw axes, except that an axis whose button goes down this frame is widened to a
    // full -1 or 1.
    Vector2 GetRawMoveVector();
    void ProcessMouseEvent();
    // Takes one button's state at a time and runs for the left, right and middle buttons in turn.
    void ProcessMousePress(ButtonFrameData* data);

    // Kept for old scripts: the module handles mouse and keys together.
    int32_t get_inputMode() { return 0; }
    System::String* get_horizontalAxis() { return m_HorizontalAxis; }
    // The names are looked up again at each poll, so a new one takes effect the next time input is
    // read. The same name is used both as an axis and as a button.
    void set_horizontalAxis(System::String* value) { m_HorizontalAxis = value; }
    System::String* get_verticalAxis() { return m_VerticalAxis; }
    void set_verticalAxis(System::String* value) { m_VerticalAxis = value; }
    System::String* get_submitButton() { return m_SubmitButton; }
    void set_submitButton(System::String* value) { m_SubmitButton = value; }
    System::String* get_cancelButton() { return m_CancelButton; }
    void set_cancelButton(System::String* value) { m_CancelButton = value; }
    float get_inputActionsPerSecond() { return m_InputActionsPerSecond; }
    // Stored as a rate and turned into a gap when a move is considered: 4 gives 1 / 4 = 0.25
    // seconds between repeats. The value is kept as given, without a range check.
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    float get_repeatDelay() { return m_RepeatDelay; }
    // Applies only between the first and second move in one direction; later ones follow the rate
    // above.
    void set_repeatDelay(float value) { m_RepeatDelay = value; }
    bool get_allowActivationOnMobileDevice() { return m_AllowActivationOnMobileDevice; }
    // Read only by IsModuleSupported, so it makes the module available without a mouse but does
    // not activate it.
    void set_allowActivationOnMobileDevice(bool value) { m_AllowActivationOnMobileDevice = value; }

    TAVIX_MANAGED_MEMBERS(STANDALONE_INPUT_MODULE_MEMBERS)
};

// There is no Constructor row, unlike the list above, because this class declares no ctor of its
// own.
#define TOUCH_INPUT_MODULE_MEMBERS(X)                                                              \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kTouchMenuPath>)               \
    X(Field, Vector2, m_LastMousePosition, kScriptingFieldPrivate)                                 \
    X(Field, Vector2, m_MousePosition, kScriptingFieldPrivate)                                     \
    X(Field, bool, m_AllowActivationOnStandalone, kScriptingFieldPrivate)                          \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Methods, UpdateModule, IsModuleSupported, ShouldActivateModule, DeactivateModule, Process,   \
      UseFakeInput, FakeTouches, ProcessTouchEvents, ProcessTouchPress,                            \
      get_allowActivationOnStandalone, set_allowActivationOnStandalone)

// Keeps no list of fingers itself. Pointer records come from the base class, and the two mouse
// positions matter only while the mouse stands in for touch.
class TouchInputModule : public PointerInputModule
{
    TAVIX_MANAGED_CLASS(TouchInputModule, PointerInputModule)

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void DeactivateModule() override { ClearSelection(); }
    void Process() override;

    // Only where touch is missing: the mouse then plays one finger.
    bool UseFakeInput();
    // Treats the left mouse button as a single finger, passing its press and release to the same
    // routine that real touches use.
    void FakeTouches();
    // Handles each current touch in turn and removes the record of one that was lifted, so a later
    // touch does not inherit its state.
    void ProcessTouchEvents();
    // Both flags may be true in one call, in which case the press is handled before the release.
    // With neither set it does nothing.
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released);

    bool get_allowActivationOnStandalone() { return m_AllowActivationOnStandalone; }
    // Makes the module count as supported where there is no touch, which is also the case in which
    // UseFakeInput returns true.
    void set_allowActivationOnStandalone(bool value) { m_AllowActivationOnStandalone = value; }

    TAVIX_MANAGED_MEMBERS(TOUCH_INPUT_MODULE_MEMBERS)
};
}  // namespace TavixEngine::UI
