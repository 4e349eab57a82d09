#include "ScriptInterface/UI/InputModule.h"

#include <string>

#include "Kits/ClassLibrary/SystemType.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/EventDispatcher.h"
#include "ScriptInterface/UI/EventSystem.h"

namespace TavixEngine::UI
{
namespace
{
bool Alive(TavixEngine::Object* object)
{
    return TavixEngine::Object::op_Implicit(object);
}

bool Same(TavixEngine::Object* a, TavixEngine::Object* b)
{
    return TavixEngine::Object::op_Equality(a, b);
}

// Presses within this many seconds on one object count as one more click.
constexpr float kDoubleClickTime = 0.3f;
}  // namespace

void InputModule::ctor()
{
    m_RaycastResultCache = New<Results>();
}

MoveEventData* InputModule::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (m_AxisEventData == nullptr)
        m_AxisEventData = New<MoveEventData>(m_EventSystem);
    m_AxisEventData->Reset();
    m_AxisEventData->set_moveVector(Vector2{x, y});
    m_AxisEventData->set_moveDir(DetermineMoveDirection(x, y, moveDeadZone));
    return m_AxisEventData;
}

EventData* InputModule::GetBaseEventData()
{
    if (m_BaseEventData == nullptr)
        m_BaseEventData = New<EventData>(m_EventSystem);
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

void InputModule::OnEnable()
{
    UIComponent::OnEnable();
    m_EventSystem = GetComponent<EventSystem>();
    // A module without an event system beside it has nobody to tell.
    if (m_EventSystem != nullptr)
        m_EventSystem->UpdateModules();
}

void InputModule::OnDisable()
{
    if (Alive(m_EventSystem))
        m_EventSystem->UpdateModules();
    UIComponent::OnDisable();
}

RaycastResult InputModule::FindFirstRaycast(Results* candidates)
{
    for (int32_t i = 0; i < candidates->get_Count(); ++i)
    {
        RaycastResult candidate = candidates->get_Item(i);
        if (Alive(candidate.gameObject))
            return candidate;
    }
    return RaycastResult{};
}

MoveDirection InputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    if (Vector2{x, y}.get_sqrMagnitude() < deadZone * deadZone)
        return MoveDirection::None;
    if (Mathf::Abs(x) > Mathf::Abs(y))
        return x > 0.0f ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0f ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* InputModule::FindCommonRoot(GameObject* g1, GameObject* g2)
{
    if (!Alive(g1) || !Alive(g2))
        return nullptr;
    for (Transform* t1 = g1->get_transform(); t1 != nullptr; t1 = t1->get_parent())
        for (Transform* t2 = g2->get_transform(); t2 != nullptr; t2 = t2->get_parent())
            if (t1 == t2)
                return t1->get_gameObject();
    return nullptr;
}

void InputModule::HandlePointerExitAndEnter(PointerEventData* currentPointerData,
                                            GameObject* newEnterTarget)
{
    auto* hovered = currentPointerData->hovered;
    if (!Alive(newEnterTarget) || !Alive(currentPointerData->pointerEnter))
    {
        for (int32_t i = 0; i < hovered->get_Count(); ++i)
            EventDispatcher::Execute<PointerExitHandler>(hovered->get_Item(i), currentPointerData,
                                                         EventDispatcher::get_pointerExitHandler());
        hovered->Clear();
        if (!Alive(newEnterTarget))
        {
            currentPointerData->pointerEnter = nullptr;
            return;
        }
    }

    if (currentPointerData->pointerEnter == newEnterTarget)
        return;

    GameObject* commonRoot = FindCommonRoot(currentPointerData->pointerEnter, newEnterTarget);
    if (Alive(currentPointerData->pointerEnter))
    {
        for (Transform* t = currentPointerData->pointerEnter->get_transform(); t != nullptr;
             t = t->get_parent())
        {
            if (commonRoot != nullptr && commonRoot->get_transform() == t)
                break;
            GameObject* exited = t->get_gameObject();
            EventDispatcher::Execute<PointerExitHandler>(exited, currentPointerData,
                                                         EventDispatcher::get_pointerExitHandler());
            hovered->Remove(exited);
        }
    }

    for (Transform* t = newEnterTarget->get_transform(); t != nullptr; t = t->get_parent())
    {
        GameObject* entered = t->get_gameObject();
        if (entered == commonRoot)
            break;
        EventDispatcher::Execute<PointerEnterHandler>(entered, currentPointerData,
                                                      EventDispatcher::get_pointerEnterHandler());
        hovered->Add(entered);
    }
    currentPointerData->pointerEnter = newEnterTarget;
}

// --- Mouse state ---

bool MouseFrameState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->eventData->PressedThisFrame())
            return true;
    return false;
}

bool MouseFrameState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->eventData->ReleasedThisFrame())
            return true;
    return false;
}

MouseButtonEntry* MouseFrameState::GetButtonState(PointerButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
    {
        MouseButtonEntry* entry = m_TrackedButtons->get_Item(i);
        if (entry->button == button)
            return entry;
    }
    auto* entry = New<MouseButtonEntry>();
    entry->button = button;
    m_TrackedButtons->Add(entry);
    return entry;
}

void MouseFrameState::SetButtonState(PointerButton button, FramePressState stateForMouseButton,
                                     PointerEventData* data)
{
    ButtonFrameData* frame = GetButtonState(button)->eventData;
    frame->buttonState = stateForMouseButton;
    frame->buttonData = data;
}

// --- Pointer module ---

void PointerInputModule::ctor()
{
    InputModule::ctor();
    m_PointerData = New<PointerRecords>();
    m_MouseState = New<MouseFrameState>();
}

bool PointerInputModule::GetPointerData(int32_t id, PointerEventData*& data, bool create)
{
    if (m_PointerData->TryGetValue(id, data) || !create)
        return false;
    data = New<PointerEventData>(m_EventSystem);
    data->pointerId = id;
    m_PointerData->Add(id, data);
    return true;
}

void PointerInputModule::RemovePointerData(PointerEventData* data)
{
    m_PointerData->Remove(data->pointerId);
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int32_t id)
{
    PointerEventData* data = nullptr;
    GetPointerData(id, data, false);
    return data;
}

void PointerInputModule::RaycastPointer(PointerEventData* pointerEvent)
{
    m_EventSystem->RaycastAll(pointerEvent, m_RaycastResultCache);
    pointerEvent->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();
}

Vector2 PointerInputModule::MousePosition()
{
    const Vector3 mouse = Input::get_mousePosition();
    return Vector2{mouse.x, mouse.y};
}

void PointerInputModule::TrackMousePosition(Vector2& lastMousePosition, Vector2& mousePosition)
{
    lastMousePosition = mousePosition;
    mousePosition = MousePosition();
}

PointerEventData* PointerInputModule::GetTouchPointerEventData(Touch input, bool& pressed,
                                                               bool& released)
{
    PointerEventData* data = nullptr;
    const bool created = GetPointerData(input.get_fingerId(), data, true);
    data->Reset();
    const TouchPhase phase = input.get_phase();
    pressed = created || phase == TouchPhase::Began;
    released = phase == TouchPhase::Canceled || phase == TouchPhase::Ended;
    const Vector2 position = input.get_position();
    if (created)
        data->position = position;
    data->delta = pressed ? Vector2{0.0f, 0.0f} : position - data->position;
    data->position = position;
    data->button = PointerButton::Left;
    RaycastPointer(data);
    return data;
}

void PointerInputModule::CopyFromTo(PointerEventData* from, PointerEventData* to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->pointerPressRaycast = from->pointerPressRaycast;
    to->pointerEnter = from->pointerEnter;
}

FramePressState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    const bool pressed = Input::GetMouseButtonDown(buttonId);
    const bool released = Input::GetMouseButtonUp(buttonId);
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    if (released)
        return FramePressState::Released;
    return FramePressState::NotChanged;
}

MouseFrameState* PointerInputModule::GetMousePointerEventData()
{
    PointerEventData* leftData = nullptr;
    const bool created = GetPointerData(kMouseLeftId, leftData, true);
    leftData->Reset();
    const Vector2 position = MousePosition();
    if (created)
        leftData->position = position;
    leftData->delta = position - leftData->position;
    leftData->position = position;
    leftData->scrollDelta = Input::get_mouseScrollDelta();
    leftData->button = PointerButton::Left;
    RaycastPointer(leftData);

    PointerEventData* rightData = nullptr;
    GetPointerData(kMouseRightId, rightData, true);
    CopyFromTo(leftData, rightData);
    rightData->button = PointerButton::Right;

    PointerEventData* middleData = nullptr;
    GetPointerData(kMouseMiddleId, middleData, true);
    CopyFromTo(leftData, middleData);
    middleData->button = PointerButton::Middle;

    m_MouseState->SetButtonState(PointerButton::Left, StateForMouseButton(0), leftData);
    m_MouseState->SetButtonState(PointerButton::Right, StateForMouseButton(1), rightData);
    m_MouseState->SetButtonState(PointerButton::Middle, StateForMouseButton(2), middleData);
    return m_MouseState;
}

bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold,
                                         bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    return (pressPos - currentPos).get_sqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessMove(PointerEventData* pointerEvent)
{
    HandlePointerExitAndEnter(pointerEvent, pointerEvent->pointerCurrentRaycast.gameObject);
}

void PointerInputModule::ProcessDrag(PointerEventData* pointerEvent)
{
    if (!pointerEvent->IsPointerMoving())
        return;
    if (Alive(pointerEvent->pointerDrag) && !pointerEvent->dragging &&
        ShouldStartDrag(pointerEvent->pressPosition, pointerEvent->position,
                        float(m_EventSystem->get_pixelDragThreshold()),
                        pointerEvent->useDragThreshold))
    {
        EventDispatcher::Execute<BeginDragHandler>(pointerEvent->pointerDrag, pointerEvent,
                                                   EventDispatcher::get_beginDragHandler());
        pointerEvent->dragging = true;
    }
    if (!pointerEvent->dragging || !Alive(pointerEvent->pointerDrag))
        return;
    // Dragging something else than the pressed object ends the press.
    if (!Same(pointerEvent->pointerPress, pointerEvent->pointerDrag))
    {
        EventDispatcher::Execute<PointerUpHandler>(pointerEvent->pointerPress, pointerEvent,
                                                   EventDispatcher::get_pointerUpHandler());
        pointerEvent->eligibleForClick = false;
        pointerEvent->set_pointerPress(nullptr);
        pointerEvent->rawPointerPress = nullptr;
    }
    EventDispatcher::Execute<DragHandler>(pointerEvent->pointerDrag, pointerEvent,
                                          EventDispatcher::get_dragHandler());
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo,
                                                    EventData* pointerEvent)
{
    GameObject* selectHandler = EventDispatcher::GetEventHandler<SelectHandler>(currentOverGo);
    if (!Same(selectHandler, m_EventSystem->get_currentSelectedGameObject()))
        m_EventSystem->SetSelectedGameObject(nullptr, pointerEvent);
}

void PointerInputModule::ClearSelection()
{
    EventData* baseEventData = GetBaseEventData();
    for (auto entry : *m_PointerData)
        HandlePointerExitAndEnter(entry.value, nullptr);
    m_PointerData->Clear();
    m_EventSystem->SetSelectedGameObject(nullptr, baseEventData);
}

bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    PointerEventData* lastPointer = GetLastPointerEventData(pointerId);
    return lastPointer != nullptr && Alive(lastPointer->pointerEnter);
}

void PointerInputModule::PressPointer(PointerEventData* pointerEvent, bool enterOnPress)
{
    GameObject* currentOverGo = pointerEvent->pointerCurrentRaycast.gameObject;
    pointerEvent->eligibleForClick = true;
    pointerEvent->delta = Vector2{0.0f, 0.0f};
    pointerEvent->dragging = false;
    pointerEvent->useDragThreshold = true;
    pointerEvent->pressPosition = pointerEvent->position;
    pointerEvent->pointerPressRaycast = pointerEvent->pointerCurrentRaycast;

    DeselectIfSelectionChanged(currentOverGo, pointerEvent);

    if (enterOnPress && pointerEvent->pointerEnter != currentOverGo)
    {
        HandlePointerExitAndEnter(pointerEvent, currentOverGo);
        pointerEvent->pointerEnter = currentOverGo;
    }

    GameObject* newPressed = EventDispatcher::ExecuteHierarchy<PointerDownHandler>(
        currentOverGo, pointerEvent, EventDispatcher::get_pointerDownHandler());
    if (newPressed == nullptr)
        newPressed = EventDispatcher::GetEventHandler<PointerClickHandler>(currentOverGo);

    const float time = Time::get_unscaledTime();
    if (Same(newPressed, pointerEvent->get_lastPress()))
    {
        const float sinceLastClick = time - pointerEvent->clickTime;
        pointerEvent->clickCount =
            sinceLastClick < kDoubleClickTime ? pointerEvent->clickCount + 1 : 1;
        pointerEvent->clickTime = time;
    }
    else
    {
        pointerEvent->clickCount = 1;
    }
    pointerEvent->set_pointerPress(newPressed);
    pointerEvent->rawPointerPress = currentOverGo;
    pointerEvent->clickTime = time;

    pointerEvent->pointerDrag = EventDispatcher::GetEventHandler<DragHandler>(currentOverGo);
    if (Alive(pointerEvent->pointerDrag))
        EventDispatcher::Execute<PotentialDragHandler>(
            pointerEvent->pointerDrag, pointerEvent,
            EventDispatcher::get_initializePotentialDrag());
}

void PointerInputModule::ReleasePointer(PointerEventData* pointerEvent)
{
    GameObject* currentOverGo = pointerEvent->pointerCurrentRaycast.gameObject;
    EventDispatcher::Execute<PointerUpHandler>(pointerEvent->get_pointerPress(), pointerEvent,
                                               EventDispatcher::get_pointerUpHandler());

    GameObject* clickTarget = EventDispatcher::GetEventHandler<PointerClickHandler>(currentOverGo);
    if (Same(pointerEvent->get_pointerPress(), clickTarget) && pointerEvent->eligibleForClick)
        EventDispatcher::Execute<PointerClickHandler>(pointerEvent->get_pointerPress(),
                                                      pointerEvent,
                                                      EventDispatcher::get_pointerClickHandler());
    else if (Alive(pointerEvent->pointerDrag))
        EventDispatcher::ExecuteHierarchy<DropHandler>(currentOverGo, pointerEvent,
                                                       EventDispatcher::get_dropHandler());

    pointerEvent->eligibleForClick = false;
    pointerEvent->set_pointerPress(nullptr);
    pointerEvent->rawPointerPress = nullptr;

    if (Alive(pointerEvent->pointerDrag) && pointerEvent->dragging)
        EventDispatcher::Execute<EndDragHandler>(pointerEvent->pointerDrag, pointerEvent,
                                                 EventDispatcher::get_endDragHandler());
    pointerEvent->dragging = false;
    pointerEvent->pointerDrag = nullptr;
}

System::String* PointerInputModule::ToString()
{
    std::string text = "Pointer input module " + System::TypeFullName(GetScriptingClass()) + "\n";
    for (auto entry : *m_PointerData)
    {
        if (entry.value == nullptr)
            continue;
        text +=
            "Pointer " + std::to_string(entry.key) + ":\n" + ToUTF8(entry.value->ToString()) + "\n";
    }
    return FromUTF8(text);
}
TAVIX_MANAGED_ENUM_METADATA(FramePressState, "TavixEngine.UI", "TavixEngine.EventSystems",
                            "PointerEventData/FramePressState");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_REGISTRATION(InputModule, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "InputModule", INPUT_MODULE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ButtonFrameData, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "PointerInputModule/ButtonFrameData", BUTTON_FRAME_DATA_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MouseButtonEntry, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "PointerInputModule/MouseButtonEntry", MOUSE_BUTTON_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MouseFrameState, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "PointerInputModule/MouseFrameState", MOUSE_FRAME_STATE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PointerInputModule, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "PointerInputModule", POINTER_INPUT_MODULE_MEMBERS);
