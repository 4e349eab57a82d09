/*
 * Turns polled input into event calls. Each module records the mouse position in UpdateModule,
 * reports in ShouldActivateModule whether there is input worth taking over for, and does a frame's
 * work in Process. The standalone module offers the selected object an update, then a move, then
 * submit or cancel, stopping once one is used, and handles the mouse regardless of that. The touch
 * module feeds real touches, or the left mouse button in their place, through one press routine.
 * Both rely on PointerInputModule for pressing, releasing, moving and dragging.
 */
#include "ScriptInterface/UI/StandaloneInputModule.h"

#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/EventDispatcher.h"
#include "ScriptInterface/UI/EventSystem.h"

namespace TavixEngine::UI
{
namespace
{
// Lets the engine's own conversion decide whether the object counts, in place of a bare pointer
// comparison.
bool Alive(TavixEngine::Object* object)
{
    return TavixEngine::Object::op_Implicit(object);
}

// Compares the squared length, which needs no square root and is enough for a test against zero.
// There is no dead zone: a shift of (3, 4) gives 25 and a shift of (1, 0) gives 1, and both count
// as movement.
bool MouseMoved(Vector2 lastMousePosition, Vector2 mousePosition)
{
    return (mousePosition - lastMousePosition).get_sqrMagnitude() > 0.0f;
}
}  // namespace

// --- Standalone module ---

void StandaloneInputModule::ctor()
{
    PointerInputModule::ctor();
    // Axes and buttons of the input settings' defaults.
    m_HorizontalAxis = System::String::New("Horizontal");
    m_VerticalAxis = System::String::New("Vertical");
    m_SubmitButton = System::String::New("Submit");
    m_CancelButton = System::String::New("Cancel");
    // Ten actions per second makes a held direction repeat every 1 / 10 = 0.1 seconds, but only
    // after the first repeat has waited the longer 0.5 seconds set below.
    m_InputActionsPerSecond = 10.0f;
    m_RepeatDelay = 0.5f;
}

void StandaloneInputModule::UpdateModule()
{
    // ShouldActivateModule compares these two positions, so they have to be refreshed first for
    // this frame's movement to show.
    TrackMousePosition(m_LastMousePosition, m_MousePosition);
}

bool StandaloneInputModule::IsModuleSupported()
{
    // The flag wins without asking about a mouse, which lets keyboard or gamepad navigation run on
    // a device that has none.
    return m_AllowActivationOnMobileDevice || Input::get_mousePresent();
}

bool StandaloneInputModule::ShouldActivateModule()
{
    if (!PointerInputModule::ShouldActivateModule())
        return false;
    // One sign of use is enough. Buttons count only in the frame they go down, while an axis
    // counts for as long as it is held off zero. Scrolling, or pressing another mouse button, is
    // not among the signs.
    return Input::GetButtonDown(m_SubmitButton) || Input::GetButtonDown(m_CancelButton) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f) ||
           MouseMoved(m_LastMousePosition, m_MousePosition) || Input::GetMouseButtonDown(0);
}

void StandaloneInputModule::ActivateModule()
{
    PointerInputModule::ActivateModule();
    // Both positions start out equal, so movement from before the activation is not mistaken for
    // new movement.
    m_MousePosition = MousePosition();
    m_LastMousePosition = m_MousePosition;
    // Keeps a selection that is still alive and otherwise takes the event system's first choice,
    // so navigation has a starting point.
    GameObject* toSelect = m_EventSystem->get_currentSelectedGameObject();
    if (!Alive(toSelect))
        toSelect = m_EventSystem->get_firstSelectedGameObject();
    m_EventSystem->SetSelectedGameObject(toSelect, GetBaseEventData());
}

void StandaloneInputModule::Process()
{
    // Goes out even when navigation events are switched off. If the selected object uses it, for
    // example to take typed keys, neither a move nor a submit follows in this frame.
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (m_EventSystem->get_sendNavigation())
    {
        if (!usedEvent)
            usedEvent |= SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    // Outside the checks above, so a used key event never holds back the mouse.
    ProcessMouseEvent();
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    GameObject* selected = m_EventSystem->get_currentSelectedGameObject();
    // With nothing selected the event counts as unused, and Process goes on to the next step.
    if (!Alive(selected))
        return false;
    EventData* data = GetBaseEventData();
    EventDispatcher::Execute<UpdateSelectedHandler>(selected, data,
                                                    EventDispatcher::get_updateSelectedHandler());
    return data->get_used();
}

Vector2 StandaloneInputModule::GetRawMoveVector()
{
    // A button going down this frame moves a whole step at once.
    auto wholeStep = [](float value) { return value < 0.0f ? -1.0f : value > 0.0f ? 1.0f : 0.0f; };
    // With the button going down, a raw 0.3 becomes 1 and -0.2 becomes -1, while exactly 0 stays
    // 0. Without a fresh press, 0.3 stays 0.3. The axis name serves as the button name too.
    Vector2 move{Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis)};
    if (Input::GetButtonDown(m_HorizontalAxis))
        move.x = wholeStep(move.x);
    if (Input::GetButtonDown(m_VerticalAxis))
        move.y = wholeStep(move.y);
    return move;
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    // Unscaled time keeps repeats running at their normal pace while the game is slowed or paused
    // through its time scale.
    const float time = Time::get_unscaledTime();
    const Vector2 movement = GetRawMoveVector();
    // Letting go ends the run of moves, so the next move counts as the first again.
    if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f))
    {
        m_ConsecutiveMoveCount = 0;
        return false;
    }

    bool allow = Input::GetButtonDown(m_HorizontalAxis) || Input::GetButtonDown(m_VerticalAxis);
    // A positive dot product means less than a quarter turn from the last move. After (1, 0), a
    // move of (1, 1) gives 1 and is similar, while (0, 1) gives 0 and is not.
    const bool similarDir = Vector2::Dot(movement, m_LastMoveVector) > 0.0f;
    // A fresh button press skips the timing. Otherwise, with the defaults and a first move at 2.0,
    // the same direction moves again after 2.5 and from then on 0.1 seconds after each move. A
    // turn to another direction waits only the short interval.
    if (!allow)
    {
        if (similarDir && m_ConsecutiveMoveCount == 1)
            allow = time > m_PrevActionTime + m_RepeatDelay;
        else
            allow = time > m_PrevActionTime + 1.0f / m_InputActionsPerSecond;
    }
    if (!allow)
        return false;

    MoveEventData* axisEventData = GetAxisEventData(movement.x, movement.y, 0.6f);
    // Time and direction are recorded only when a move was really sent, so a push too weak to give
    // a direction does not delay a stronger one that follows.
    if (axisEventData->get_moveDir() != MoveDirection::None)
    {
        EventDispatcher::Execute<MoveHandler>(m_EventSystem->get_currentSelectedGameObject(),
                                              axisEventData, EventDispatcher::get_moveHandler());
        // A turn restarts the count at 1, which makes the new direction wait the repeat delay
        // again before its second move.
        m_ConsecutiveMoveCount = similarDir ? m_ConsecutiveMoveCount + 1 : 1;
        m_PrevActionTime = time;
        m_LastMoveVector = movement;
    }
    else
    {
        m_ConsecutiveMoveCount = 0;
    }
    return axisEventData->get_used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    GameObject* selected = m_EventSystem->get_currentSelectedGameObject();
    if (!Alive(selected))
        return false;
    // Submit and cancel share one data object and are tested separately. Both can go out in one
    // frame, and use by either makes the result true.
    EventData* data = GetBaseEventData();
    if (Input::GetButtonDown(m_SubmitButton))
        EventDispatcher::Execute<SubmitHandler>(selected, data,
                                                EventDispatcher::get_submitHandler());
    if (Input::GetButtonDown(m_CancelButton))
        EventDispatcher::Execute<CancelHandler>(selected, data,
                                                EventDispatcher::get_cancelHandler());
    return data->get_used();
}

void StandaloneInputModule::ProcessMouseEvent()
{
    MouseFrameState* mouseData = GetMousePointerEventData();
    ButtonFrameData* left = mouseData->GetButtonState(PointerButton::Left)->eventData;
    ProcessMousePress(left);
    // Only the left button's record drives pointer movement, so hovering is followed once per
    // frame and not once per button.
    ProcessMove(left->buttonData);
    ProcessDrag(left->buttonData);

    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
    {
        ButtonFrameData* data = mouseData->GetButtonState(button)->eventData;
        ProcessMousePress(data);
        ProcessDrag(data->buttonData);
    }

    PointerEventData* leftData = left->buttonData;
    if (!Mathf::Approximately(leftData->scrollDelta.get_sqrMagnitude(), 0.0f))
    {
        // Looks for the object that handles scrolling, starting from the one under the pointer, so
        // a wheel turn over a child can reach the scroll area around it.
        GameObject* scrollHandler = EventDispatcher::GetEventHandler<ScrollHandler>(
            leftData->pointerCurrentRaycast.gameObject);
        EventDispatcher::ExecuteHierarchy<ScrollHandler>(scrollHandler, leftData,
                                                         EventDispatcher::get_scrollHandler());
    }
}

void StandaloneInputModule::ProcessMousePress(ButtonFrameData* data)
{
    PointerEventData* pointerEvent = data->buttonData;
    // Press and release are separate tests, not alternatives, so a click that begins and ends
    // within one frame is still pressed first and then released.
    if (data->PressedThisFrame())
        PressPointer(pointerEvent, false);
    if (!data->ReleasedThisFrame())
        return;
    ReleasePointer(pointerEvent);
    GameObject* currentOverGo = pointerEvent->pointerCurrentRaycast.gameObject;
    // What lies under the pointer now is hovered afresh.
    if (currentOverGo != pointerEvent->pointerEnter)
    {
        HandlePointerExitAndEnter(pointerEvent, nullptr);
        HandlePointerExitAndEnter(pointerEvent, currentOverGo);
    }
}

// --- Touch module ---

void TouchInputModule::UpdateModule()
{
    TrackMousePosition(m_LastMousePosition, m_MousePosition);
}

bool TouchInputModule::IsModuleSupported()
{
    return m_AllowActivationOnStandalone || Input::get_isTouchSupported();
}

bool TouchInputModule::UseFakeInput()
{
    return !Input::get_isTouchSupported();
}

bool TouchInputModule::ShouldActivateModule()
{
    if (!PointerInputModule::ShouldActivateModule())
        return false;
    if (UseFakeInput())
        return Input::GetMouseButtonDown(0) || MouseMoved(m_LastMousePosition, m_MousePosition);
    // Only a touch that is starting, moving or resting on the screen activates the module. One
    // that is just being lifted does not.
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const TouchPhase phase = Input::GetTouch(i).get_phase();
        if (phase == TouchPhase::Began || phase == TouchPhase::Moved ||
            phase == TouchPhase::Stationary)
            return true;
    }
    return false;
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessTouchEvents();
}

void TouchInputModule::FakeTouches()
{
    ButtonFrameData* left =
        GetMousePointerEventData()->GetButtonState(PointerButton::Left)->eventData;
    PointerEventData* pointerEvent = left->buttonData;
    // Clears the jump from wherever the mouse was before, since a finger has no movement before it
    // lands.
    if (left->PressedThisFrame())
        pointerEvent->delta = Vector2{0.0f, 0.0f};
    ProcessTouchPress(pointerEvent, left->PressedThisFrame(), left->ReleasedThisFrame());
    // A finger exists only while it is down, so the mouse moves and drags nothing unless its
    // button is held.
    if (Input::GetMouseButton(0))
    {
        ProcessMove(pointerEvent);
        ProcessDrag(pointerEvent);
    }
}

void TouchInputModule::ProcessTouchEvents()
{
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        bool pressed = false;
        bool released = false;
        PointerEventData* pointer = GetTouchPointerEventData(Input::GetTouch(i), pressed, released);
        ProcessTouchPress(pointer, pressed, released);
        if (released)
        {
            // The record is dropped only after ProcessTouchPress has used it, and skipping the
            // rest keeps move and drag away from a removed record.
            RemovePointerData(pointer);
            continue;
        }
        ProcessMove(pointer);
        ProcessDrag(pointer);
    }
}

void TouchInputModule::ProcessTouchPress(PointerEventData* pointerEvent, bool pressed,
                                         bool released)
{
    if (pressed)
        PressPointer(pointerEvent, true);
    if (!released)
        return;
    ReleasePointer(pointerEvent);
    // A lifted finger leaves whatever it was over; the record goes right after.
    EventDispatcher::ExecuteHierarchy<PointerExitHandler>(
        pointerEvent->pointerEnter, pointerEvent, EventDispatcher::get_pointerExitHandler());
    pointerEvent->pointerEnter = nullptr;
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// Both paths have to be defined above the registrations, whose member lists refer to them by name.
constexpr char kStandaloneMenuPath[] = "Event/Standalone Input Module";
constexpr char kTouchMenuPath[] = "Event/Touch Input Module";
}  // namespace

// Scripts see the class in the TavixEngine.EventSystems namespace, although its C++ home is
// TavixEngine::UI.
TAVIX_MANAGED_CLASS_REGISTRATION(StandaloneInputModule, "TavixEngine.UI",
                                 "TavixEngine.EventSystems", "StandaloneInputModule",
                                 STANDALONE_INPUT_MODULE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TouchInputModule, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "TouchInputModule", TOUCH_INPUT_MODULE_MEMBERS);
