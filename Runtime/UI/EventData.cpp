/*
 * Implements the data passed along with UI input events and the shared list of enabled raycasters.
 * Event data keeps no selection or input module of its own but asks the EventSystem it was built
 * with. Pointer data adds two raycast results, one for the current hit and one for the press, and
 * finds a camera for each through the raycaster stored in it. Raycasters join the registry in
 * OnEnable and leave it in OnDisable.
 */
#include "Runtime/UI/EventData.h"

#include <string>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/Object.h"
#include "Runtime/ScriptingAPI/ValueText.h"
#include "Runtime/UI/EventSystem.h"

namespace TavixEngine::UI
{
bool UIComponent::IsActive()
{
    // The enabled flag, active and enabled, and the game object active in the
    // hierarchy, as the three script queries answer them, read from the
    // engine behaviour found once.
    const ::Behaviour& self = EngineSelf<::Behaviour>(this);
    // The owner can be null, so its test has to stand before owner->IsActive() in the chain below,
    // which stops at the first false.
    const ::GameObject* owner = self.GetGameObjectPtr();
    return self.GetEnabled() && self.IsAddedToManager() && owner != nullptr && owner->IsActive();
}

// A hit needs both its raycaster and its object. The tests use the engine's object comparison, not
// a raw pointer check, and a cleared result fails them.
bool RaycastResult::get_isValid() const
{
    return Object::op_Inequality(module, nullptr) && Object::op_Inequality(gameObject, nullptr);
}

void RaycastResult::Clear()
{
    gameObject = nullptr;
    module = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldPosition = Vector3{0.0f, 0.0f, 0.0f};
    // The normal goes back to straight up, while the other members become zero or null, so a
    // cleared result is not the same as a zero-filled one.
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
    screenPosition = Vector2{0.0f, 0.0f};
}

// Gives null a printable form, so the ToString methods can list unset references without testing
// each one.
std::string ObjectOrNullText(System::Object* object)
{
    return object != nullptr ? ObjectText(object) : "null";
}

System::String* RaycastResult::ToString() const
{
    // An invalid result prints as empty text, so the text of pointer data then ends right after
    // its "Current Raycast:" line.
    if (!get_isValid())
        return FromUTF8("");
    std::string text;
    text += "Name: " + ObjectOrNullText(gameObject) + "\n";
    text += "module: " + ObjectOrNullText(module) + "\n";
    // The numbered placeholders follow the order of the value list, so a value inserted in the
    // middle shifts the numbers after it.
    text += FormatValueText("distance: {0}\nindex: {1}\ndepth: {2}\nsortingLayer: {3}\n"
                            "sortingOrder: {4}\n",
                            {distance, index, depth, sortingLayer, sortingOrder});
    text += "worldPosition: " + ToUTF8(worldPosition.ToString()) + "\n";
    text += "worldNormal: " + ToUTF8(worldNormal.ToString()) + "\n";
    // The last line has no newline, which lets a caller place this text at the end of its own.
    text += "screenPosition: " + ToUTF8(screenPosition.ToString());
    return FromUTF8(text);
}

// This and the two selection accessors go straight through eventSystem, so the data must have been
// built with one.
InputModule* EventData::get_currentInputModule()
{
    return eventSystem->get_currentInputModule();
}

GameObject* EventData::get_selectedObject()
{
    return eventSystem->get_currentSelectedGameObject();
}

// The event is handed on with the new selection, and nothing is stored here; get_selectedObject
// reads the result back from the event system.
void EventData::set_selectedObject(GameObject* value)
{
    eventSystem->SetSelectedGameObject(value, this);
}

void PointerEventData::ctor(EventSystem* owner)
{
    EventData::ctor(owner);
    // Each pointer data gets its own list, so what one pointer hovers over is kept apart from the
    // others.
    hovered = New<System::Collections::Generic::List<GameObject*>>();
    // Clear is needed even on fresh results, because their cleared normal is (0, 1, 0) and not
    // zero.
    pointerCurrentRaycast.Clear();
    pointerPressRaycast.Clear();
    pointerId = -1;
    useDragThreshold = true;
}

void PointerEventData::set_pointerPress(GameObject* value)
{
    // Setting the same object again must not touch lastPress. After A and then B, lastPress is A;
    // without this return a second B would overwrite it with B. Setting null is a change like any
    // other and moves B into lastPress.
    if (pointerPress == value)
        return;
    lastPress = pointerPress;
    pointerPress = value;
}

System::String* PointerEventData::ToString()
{
    std::string text;
    text += "Position: " + ToUTF8(position.ToString()) + "\n";
    text += "delta: " + ToUTF8(delta.ToString()) + "\n";
    // The flags are spelled out because appending a bool to a std::string would add a single
    // character, not a word.
    text += std::string("eligibleForClick: ") + (eligibleForClick ? "True" : "False") + "\n";
    text += "pointerEnter: " + ObjectOrNullText(pointerEnter) + "\n";
    text += "pointerPress: " + ObjectOrNullText(pointerPress) + "\n";
    text += "lastPointerPress: " + ObjectOrNullText(lastPress) + "\n";
    text += "pointerDrag: " + ObjectOrNullText(pointerDrag) + "\n";
    text += std::string("Use Drag Threshold: ") + (useDragThreshold ? "True" : "False") + "\n";
    text += "Current Raycast:\n" + ToUTF8(pointerCurrentRaycast.ToString());
    return FromUTF8(text);
}

namespace
{
// A cleared raycast result has a null module, and the answer is then no camera, so callers have to
// expect null.
Camera* EventCameraOf(Raycaster* module)
{
    return module == nullptr ? nullptr : module->get_eventCamera();
}
}  // namespace

// Follows the current hit, so the camera can change while a press is held, as the pointer moves
// onto something another raycaster handles.
Camera* PointerEventData::get_enterEventCamera() const
{
    return EventCameraOf(pointerCurrentRaycast.module);
}

// Taken from the result stored for the press, so it does not depend on what the pointer is over
// now.
Camera* PointerEventData::get_pressEventCamera() const
{
    return EventCameraOf(pointerPressRaycast.module);
}

// An override in a derived raycaster has to call this one, or the raycaster never enters the
// registry.
void Raycaster::OnEnable()
{
    RaycasterRegistry::Add(this);
}

// Leaving here keeps disabled raycasters out of the list that Get hands out.
void Raycaster::OnDisable()
{
    RaycasterRegistry::Remove(this);
}

// Starts as null, so no managed list is created during static initialization; the first Get makes
// it.
RaycasterRegistry::List* RaycasterRegistry::s_Raycasters = nullptr;

// Returns the shared list itself, not a copy, so a caller walking it sees raycasters come and go
// if one is enabled or disabled meanwhile.
RaycasterRegistry::List* RaycasterRegistry::Get()
{
    if (s_Raycasters == nullptr)
        s_Raycasters = New<List>();
    return s_Raycasters;
}

void RaycasterRegistry::Add(Raycaster* raycaster)
{
    List* raycasters = Get();
    // The check keeps a raycaster in the list at most once, so enabling it twice adds one entry
    // and a single Remove takes it out fully.
    if (!raycasters->Contains(raycaster))
        raycasters->Add(raycaster);
}

void RaycasterRegistry::Remove(Raycaster* raycaster)
{
    List* raycasters = Get();
    // Removing a raycaster that was never added, or has already left, does nothing.
    if (raycasters->Contains(raycaster))
        raycasters->Remove(raycaster);
}
TAVIX_MANAGED_ENUM_METADATA(MoveDirection, "TavixEngine.UI", "TavixEngine.EventSystems",
                            "MoveDirection");
TAVIX_MANAGED_ENUM_METADATA(PointerButton, "TavixEngine.UI", "TavixEngine.EventSystems",
                            "PointerButton");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_METADATA(UIComponent, "TavixEngine.UI", "TavixEngine.EventSystems",
                             "UIComponent")
{
    using C = UIComponent;
    b.Flags(kScriptingTypeAbstract);
    // The callbacks are registered with family access, while IsActive and IsDestroyed carry no
    // access flag.
    b.Method("Awake", &C::Awake, kScriptingMethodFamily);
    b.Method("OnEnable", &C::OnEnable, kScriptingMethodFamily);
    b.Method("Start", &C::Start, kScriptingMethodFamily);
    b.Method("OnDisable", &C::OnDisable, kScriptingMethodFamily);
    b.Method("OnDestroy", &C::OnDestroy, kScriptingMethodFamily);
    b.Method("IsActive", &C::IsActive);
    b.Method("OnRectTransformDimensionsChange", &C::OnRectTransformDimensionsChange,
             kScriptingMethodFamily);
    b.Method("OnBeforeTransformParentChanged", &C::OnBeforeTransformParentChanged,
             kScriptingMethodFamily);
    b.Method("OnTransformParentChanged", &C::OnTransformParentChanged, kScriptingMethodFamily);
    b.Method("OnDidApplyAnimationProperties", &C::OnDidApplyAnimationProperties,
             kScriptingMethodFamily);
    b.Method("OnCanvasGroupChanged", &C::OnCanvasGroupChanged, kScriptingMethodFamily);
    b.Method("OnCanvasHierarchyChanged", &C::OnCanvasHierarchyChanged, kScriptingMethodFamily);
    b.Method("IsDestroyed", &C::IsDestroyed);
}

TAVIX_MANAGED_CLASS_METADATA(RaycastResult, "TavixEngine.UI", "TavixEngine.EventSystems",
                             "RaycastResult")
{
    using C = RaycastResult;
    // The script name differs from the C++ member, and the field is private there, so scripts go
    // through get_gameObject and set_gameObject; the other fields are registered under their own
    // names.
    b.Field("m_GameObject", &C::gameObject, kScriptingFieldPrivate);
    b.Field("module", &C::module);
    b.Field("distance", &C::distance);
    b.Field("index", &C::index);
    b.Field("depth", &C::depth);
    b.Field("sortingLayer", &C::sortingLayer);
    b.Field("sortingOrder", &C::sortingOrder);
    b.Field("worldPosition", &C::worldPosition);
    b.Field("worldNormal", &C::worldNormal);
    b.Field("screenPosition", &C::screenPosition);
    b.Method("get_gameObject", &C::get_gameObject);
    b.Method("set_gameObject", &C::set_gameObject);
    b.Method("get_isValid", &C::get_isValid);
    b.Method("Clear", &C::Clear);
    b.Method("ToString", &C::ToString);
}

TAVIX_MANAGED_CLASS_METADATA(EventData, "TavixEngine.UI", "TavixEngine.EventSystems", "EventData")
{
    using C = EventData;
    // Private and init-only to scripts: the event system is given to the constructor and is not
    // meant to change afterwards.
    b.Field("m_EventSystem", &C::eventSystem, kScriptingFieldPrivate | kScriptingFieldInitOnly);
    b.Field("m_Used", &C::used, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor);
    b.Method("Reset", &C::Reset);
    b.Method("Use", &C::Use);
    b.Method("get_used", &C::get_used);
    b.Method("get_currentInputModule", &C::get_currentInputModule);
    b.Method("get_selectedObject", &C::get_selectedObject);
    b.Method("set_selectedObject", &C::set_selectedObject);
}

TAVIX_MANAGED_CLASS_METADATA(MoveEventData, "TavixEngine.UI", "TavixEngine.EventSystems",
                             "MoveEventData")
{
    using C = MoveEventData;
    // This name pattern is the one C# gives the hidden storage of an auto-property, so the fields
    // stand behind the moveVector and moveDir accessors below.
    b.Field("<moveVector>k__BackingField", &C::moveVector, kScriptingFieldPrivate);
    b.Field("<moveDir>k__BackingField", &C::moveDir, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor);
    b.Method("get_moveVector", &C::get_moveVector);
    b.Method("set_moveVector", &C::set_moveVector);
    b.Method("get_moveDir", &C::get_moveDir);
    b.Method("set_moveDir", &C::set_moveDir);
}

TAVIX_MANAGED_CLASS_METADATA(PointerEventData, "TavixEngine.UI", "TavixEngine.EventSystems",
                             "PointerEventData")
{
    using C = PointerEventData;
    // Private to scripts, so a press is set through set_pointerPress, which keeps lastPress in
    // step.
    b.Field("m_PointerPress", &C::pointerPress, kScriptingFieldPrivate);
    b.Field("hovered", &C::hovered);
    b.Field("pointerEnter", &C::pointerEnter);
    b.Field("lastPress", &C::lastPress);
    b.Field("rawPointerPress", &C::rawPointerPress);
    b.Field("pointerDrag", &C::pointerDrag);
    b.Field("pointerCurrentRaycast", &C::pointerCurrentRaycast);
    b.Field("pointerPressRaycast", &C::pointerPressRaycast);
    b.Field("eligibleForClick", &C::eligibleForClick);
    b.Field("pointerId", &C::pointerId);
    b.Field("position", &C::position);
    b.Field("delta", &C::delta);
    b.Field("pressPosition", &C::pressPosition);
    b.Field("worldPosition", &C::worldPosition);
    b.Field("worldNormal", &C::worldNormal);
    b.Field("clickTime", &C::clickTime);
    b.Field("clickCount", &C::clickCount);
    b.Field("scrollDelta", &C::scrollDelta);
    b.Field("useDragThreshold", &C::useDragThreshold);
    b.Field("dragging", &C::dragging);
    b.Field("button", &C::button);
    b.Method(".ctor", &C::ctor);
    b.Method("get_pointerPress", &C::get_pointerPress);
    b.Method("set_pointerPress", &C::set_pointerPress);
    b.Method("get_lastPress", &C::get_lastPress);
    b.Method("IsPointerMoving", &C::IsPointerMoving);
    b.Method("IsScrolling", &C::IsScrolling);
    b.Method("get_enterEventCamera", &C::get_enterEventCamera);
    b.Method("get_pressEventCamera", &C::get_pressEventCamera);
    b.Method("get_worldPosition", &C::get_worldPosition);
    b.Method("set_worldPosition", &C::set_worldPosition);
    b.Method("get_worldNormal", &C::get_worldNormal);
    b.Method("set_worldNormal", &C::set_worldNormal);
    b.Method("ToString", &C::ToString);
}

TAVIX_MANAGED_CLASS_METADATA(Raycaster, "TavixEngine.UI", "TavixEngine.EventSystems", "Raycaster")
{
    using C = Raycaster;
    b.Flags(kScriptingTypeAbstract);
    b.Method("Raycast", &C::Raycast);
    b.Method("get_eventCamera", &C::get_eventCamera);
    b.Method("get_priority", &C::get_priority);
    b.Method("get_sortOrderPriority", &C::get_sortOrderPriority);
    b.Method("get_renderOrderPriority", &C::get_renderOrderPriority);
    b.Method("OnEnable", &C::OnEnable, kScriptingMethodFamily);
    b.Method("OnDisable", &C::OnDisable, kScriptingMethodFamily);
}

TAVIX_MANAGED_CLASS_METADATA(RaycasterRegistry, "TavixEngine.UI", "TavixEngine.EventSystems",
                             "RaycasterRegistry")
{
    using C = RaycasterRegistry;
    // Abstract and sealed together are how .NET marks a static class, which cannot be instantiated
    // or derived from.
    b.Flags(kScriptingTypeAbstract | kScriptingTypeSealed);
    b.StaticField("s_Raycasters", &C::s_Raycasters, kScriptingFieldPrivate);
    b.Method("Add", &C::Add);
    b.Method("Remove", &C::Remove);
    b.Method("Get", &C::Get);
}
