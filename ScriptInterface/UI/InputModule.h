#pragma once
// Input modules turn raw input into UI events. InputModule is what the event
// system drives; PointerInputModule keeps one record per pointer and holds the
// press, hover and drag logic that the mouse and touch modules share.

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/UI/EventData.h"

namespace TavixEngine::UI
{
#define INPUT_MODULE_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Field, Results*, m_RaycastResultCache, kScriptingFieldPrivate)                               \
    X(Field, MoveEventData*, m_AxisEventData, kScriptingFieldPrivate)                              \
    X(Field, EventSystem*, m_EventSystem, kScriptingFieldPrivate)                                  \
    X(Field, EventData*, m_BaseEventData, kScriptingFieldPrivate)                                  \
    X(Constructor)                                                                                 \
    X(Methods, Process, GetAxisEventData, GetBaseEventData, IsPointerOverGameObject,               \
      ShouldActivateModule, DeactivateModule, ActivateModule, UpdateModule, IsModuleSupported)     \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Methods, get_eventSystem, FindFirstRaycast)                                                  \
    X(MethodAs, "DetermineMoveDirection",                                                          \
      static_cast<MoveDirection (*)(float, float)>(&InputModule::DetermineMoveDirection))          \
    X(MethodAs, "DetermineMoveDirection",                                                          \
      static_cast<MoveDirection (*)(float, float, float)>(&InputModule::DetermineMoveDirection))   \
    X(Methods, FindCommonRoot, HandlePointerExitAndEnter)

class InputModule : public UIComponent
{
    TAVIX_MANAGED_CLASS(InputModule, UIComponent)

    using Results = System::Collections::Generic::List<RaycastResult>;

    void ctor();

    virtual void Process() = 0;
    // The reusable move record, reset and filled.
    virtual MoveEventData* GetAxisEventData(float x, float y, float moveDeadZone);
    // The reusable base record, reset.
    virtual EventData* GetBaseEventData();
    virtual bool IsPointerOverGameObject(int32_t) { return false; }
    virtual bool ShouldActivateModule()
    {
        return get_enabled() && get_gameObject()->get_activeInHierarchy();
    }
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }

    void OnEnable() override;
    void OnDisable() override;

    EventSystem* get_eventSystem() const { return m_EventSystem; }

    // The first hit with a game object; a cleared hit when there is none.
    static RaycastResult FindFirstRaycast(Results* candidates);
    static MoveDirection DetermineMoveDirection(float x, float y)
    {
        return DetermineMoveDirection(x, y, 0.6f);
    }
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    // The nearest object that both objects are, or lie under; null when none.
    static GameObject* FindCommonRoot(GameObject* g1, GameObject* g2);
    // Exits from the old object up to the common root, enters from the new one
    // up to it; a null target exits everything the pointer hovers.
    void HandlePointerExitAndEnter(PointerEventData* currentPointerData,
                                   GameObject* newEnterTarget);

    TAVIX_MANAGED_MEMBERS(INPUT_MODULE_MEMBERS)
};

enum class FramePressState : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    NotChanged = 3,
};
TAVIX_MANAGED_ENUM(FramePressState)

#define BUTTON_FRAME_DATA_MEMBERS(X)                                                               \
    X(Field, FramePressState, buttonState, kScriptingFieldPublic)                                  \
    X(Field, PointerEventData*, buttonData, kScriptingFieldPublic)                                 \
    X(Methods, PressedThisFrame, ReleasedThisFrame)

// One mouse button's change this frame and its pointer record.
class ButtonFrameData : public System::Object
{
    TAVIX_MANAGED_CLASS(ButtonFrameData, System::Object)

    bool PressedThisFrame() const
    {
        return buttonState == FramePressState::Pressed ||
               buttonState == FramePressState::PressedAndReleased;
    }
    bool ReleasedThisFrame() const
    {
        return buttonState == FramePressState::Released ||
               buttonState == FramePressState::PressedAndReleased;
    }

    TAVIX_MANAGED_MEMBERS(BUTTON_FRAME_DATA_MEMBERS)
};

#define MOUSE_BUTTON_ENTRY_MEMBERS(X)                                                              \
    X(Field, PointerButton, button, kScriptingFieldPublic)                                         \
    X(Field, ButtonFrameData*, eventData, kScriptingFieldPublic)                                   \
    X(Constructor)

class MouseButtonEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(MouseButtonEntry, System::Object)

    void ctor() { eventData = New<ButtonFrameData>(); }

    TAVIX_MANAGED_MEMBERS(MOUSE_BUTTON_ENTRY_MEMBERS)
};

#define MOUSE_FRAME_STATE_MEMBERS(X)                                                               \
    X(Field, Entries*, m_TrackedButtons, kScriptingFieldPrivate)                                   \
    X(Constructor)                                                                                 \
    X(Methods, AnyPressesThisFrame, AnyReleasesThisFrame, GetButtonState, SetButtonState)

// The mouse buttons seen so far, each with its state this frame.
class MouseFrameState : public System::Object
{
    TAVIX_MANAGED_CLASS(MouseFrameState, System::Object)

    using Entries = System::Collections::Generic::List<MouseButtonEntry*>;

    void ctor() { m_TrackedButtons = New<Entries>(); }
    bool AnyPressesThisFrame();
    bool AnyReleasesThisFrame();
    // The button's entry; a missing one is appended.
    MouseButtonEntry* GetButtonState(PointerButton button);
    void SetButtonState(PointerButton button, FramePressState stateForMouseButton,
                        PointerEventData* data);

    TAVIX_MANAGED_MEMBERS(MOUSE_FRAME_STATE_MEMBERS)
};

#define POINTER_INPUT_MODULE_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Field, PointerRecords*, m_PointerData, kScriptingFieldPrivate)                               \
    X(Field, MouseFrameState*, m_MouseState, kScriptingFieldPrivate)                               \
    X(Constructor)                                                                                 \
    X(Methods, GetMousePointerEventData, ProcessMove, ProcessDrag, IsPointerOverGameObject,        \
      ToString, GetPointerData, RemovePointerData, GetLastPointerEventData,                        \
      GetTouchPointerEventData, CopyFromTo, StateForMouseButton, ShouldStartDrag,                  \
      DeselectIfSelectionChanged, ClearSelection)

class PointerInputModule : public InputModule
{
    TAVIX_MANAGED_CLASS(PointerInputModule, InputModule)

    using PointerRecords = System::Collections::Generic::Dictionary<int32_t, PointerEventData*>;

    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;

    void ctor();

    // The three buttons' records and changes, once per processed frame.
    virtual MouseFrameState* GetMousePointerEventData();
    virtual void ProcessMove(PointerEventData* pointerEvent);
    virtual void ProcessDrag(PointerEventData* pointerEvent);
    // Whether the pointer's record exists and it is over an object; makes no record.
    bool IsPointerOverGameObject(int32_t pointerId) override;
    System::String* ToString() override;

    // True only when the record was made by this call.
    bool GetPointerData(int32_t id, PointerEventData*& data, bool create);
    void RemovePointerData(PointerEventData* data);
    PointerEventData* GetLastPointerEventData(int32_t id);
    PointerEventData* GetTouchPointerEventData(Touch input, bool& pressed, bool& released);
    static void CopyFromTo(PointerEventData* from, PointerEventData* to);
    static FramePressState StateForMouseButton(int32_t buttonId);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold,
                                bool useDragThreshold);
    // Pressing outside the selection's select handler clears the selection.
    void DeselectIfSelectionChanged(GameObject* currentOverGo, EventData* pointerEvent);
    // Exits for every pointer, records dropped, selection cleared.
    void ClearSelection();

    TAVIX_MANAGED_MEMBERS(POINTER_INPUT_MODULE_MEMBERS)

protected:
    // The press half of a button or finger going down; a touch enters its
    // object as it lands.
    void PressPointer(PointerEventData* pointerEvent, bool enterOnPress);
    // The release half, up to and including the end of a drag.
    void ReleasePointer(PointerEventData* pointerEvent);
    // Fills the record's current hit from what lies under it.
    void RaycastPointer(PointerEventData* pointerEvent);
    static Vector2 MousePosition();
    // Last frame's mouse position := this frame's; this frame's := the mouse's.
    static void TrackMousePosition(Vector2& lastMousePosition, Vector2& mousePosition);
};
}  // namespace TavixEngine::UI
