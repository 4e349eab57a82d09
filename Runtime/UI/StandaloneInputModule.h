#pragma once
// The input modules of the event system: StandaloneInputModule for the mouse
// and for keyboard or gamepad navigation, TouchInputModule for fingers.

#include "Runtime/UI/InputModule.h"

namespace TavixEngine::UI
{
class StandaloneInputModule : public PointerInputModule
{
    TAVIX_MANAGED_CLASS(StandaloneInputModule, PointerInputModule)

    void ctor();

    void UpdateModule() override;
    bool IsModuleSupported() override;
    bool ShouldActivateModule() override;
    void ActivateModule() override;
    void DeactivateModule() override { ClearSelection(); }
    void Process() override;

    // Whether the selection's update-selected handler used the event.
    bool SendUpdateEventToSelectedObject();
    // One move at once, the next after the repeat delay, then at the repeat rate.
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    Vector2 GetRawMoveVector();
    void ProcessMouseEvent();
    void ProcessMousePress(ButtonFrameData* data);

    // Kept for old scripts: the module handles mouse and keys together.
    int32_t get_inputMode() { return 0; }
    System::String* get_horizontalAxis() { return m_HorizontalAxis; }
    void set_horizontalAxis(System::String* value) { m_HorizontalAxis = value; }
    System::String* get_verticalAxis() { return m_VerticalAxis; }
    void set_verticalAxis(System::String* value) { m_VerticalAxis = value; }
    System::String* get_submitButton() { return m_SubmitButton; }
    void set_submitButton(System::String* value) { m_SubmitButton = value; }
    System::String* get_cancelButton() { return m_CancelButton; }
    void set_cancelButton(System::String* value) { m_CancelButton = value; }
    float get_inputActionsPerSecond() { return m_InputActionsPerSecond; }
    void set_inputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
    float get_repeatDelay() { return m_RepeatDelay; }
    void set_repeatDelay(float value) { m_RepeatDelay = value; }
    bool get_allowActivationOnMobileDevice() { return m_AllowActivationOnMobileDevice; }
    void set_allowActivationOnMobileDevice(bool value) { m_AllowActivationOnMobileDevice = value; }

    float m_PrevActionTime;
    Vector2 m_LastMoveVector;
    int32_t m_ConsecutiveMoveCount;
    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    System::String* m_HorizontalAxis;
    System::String* m_VerticalAxis;
    System::String* m_SubmitButton;
    System::String* m_CancelButton;
    float m_InputActionsPerSecond;
    float m_RepeatDelay;
    bool m_AllowActivationOnMobileDevice;
};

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
    void FakeTouches();
    void ProcessTouchEvents();
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released);

    bool get_allowActivationOnStandalone() { return m_AllowActivationOnStandalone; }
    void set_allowActivationOnStandalone(bool value) { m_AllowActivationOnStandalone = value; }

    Vector2 m_LastMousePosition;
    Vector2 m_MousePosition;
    bool m_AllowActivationOnStandalone;
};
}  // namespace TavixEngine::UI
