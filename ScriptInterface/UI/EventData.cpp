#include "ScriptInterface/UI/EventData.h"

#include <string>

#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/EventSystem.h"

namespace TavixEngine::UI
{
bool UIComponent::IsActive()
{
    // The enabled flag, active and enabled, and the game object active in the
    // hierarchy, as the three script queries answer them, read from the
    // engine behaviour found once.
    const ::Behaviour& self = EngineSelf<::Behaviour>(this);
    const ::GameObject* owner = self.GetGameObjectPtr();
    return self.GetEnabled() && self.IsAddedToManager() && owner != nullptr && owner->IsActive();
}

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
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
    screenPosition = Vector2{0.0f, 0.0f};
}

std::string ObjectOrNullText(System::Object* object)
{
    return object != nullptr ? ObjectText(object) : "null";
}

System::String* RaycastResult::ToString() const
{
    if (!get_isValid())
        return FromUTF8("");
    std::string text;
    text += "Name: " + ObjectOrNullText(gameObject) + "\n";
    text += "module: " + ObjectOrNullText(module) + "\n";
    text += FormatValueText("distance: {0}\nindex: {1}\ndepth: {2}\nsortingLayer: {3}\n"
                            "sortingOrder: {4}\n",
                            {distance, index, depth, sortingLayer, sortingOrder});
    text += "worldPosition: " + ToUTF8(worldPosition.ToString()) + "\n";
    text += "worldNormal: " + ToUTF8(worldNormal.ToString()) + "\n";
    text += "screenPosition: " + ToUTF8(screenPosition.ToString());
    return FromUTF8(text);
}

InputModule* EventData::get_currentInputModule()
{
    return eventSystem->get_currentInputModule();
}

GameObject* EventData::get_selectedObject()
{
    return eventSystem->get_currentSelectedGameObject();
}

void EventData::set_selectedObject(GameObject* value)
{
    eventSystem->SetSelectedGameObject(value, this);
}

void PointerEventData::ctor(EventSystem* owner)
{
    EventData::ctor(owner);
    hovered = New<System::Collections::Generic::List<GameObject*>>();
    pointerCurrentRaycast.Clear();
    pointerPressRaycast.Clear();
    pointerId = -1;
    useDragThreshold = true;
}

void PointerEventData::set_pointerPress(GameObject* value)
{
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
Camera* EventCameraOf(Raycaster* module)
{
    return module == nullptr ? nullptr : module->get_eventCamera();
}
}  // namespace

Camera* PointerEventData::get_enterEventCamera() const
{
    return EventCameraOf(pointerCurrentRaycast.module);
}

Camera* PointerEventData::get_pressEventCamera() const
{
    return EventCameraOf(pointerPressRaycast.module);
}

void Raycaster::OnEnable()
{
    RaycasterRegistry::Add(this);
}

void Raycaster::OnDisable()
{
    RaycasterRegistry::Remove(this);
}

RaycasterRegistry::List* RaycasterRegistry::s_Raycasters = nullptr;

RaycasterRegistry::List* RaycasterRegistry::Get()
{
    if (s_Raycasters == nullptr)
        s_Raycasters = New<List>();
    return s_Raycasters;
}

void RaycasterRegistry::Add(Raycaster* raycaster)
{
    List* raycasters = Get();
    if (!raycasters->Contains(raycaster))
        raycasters->Add(raycaster);
}

void RaycasterRegistry::Remove(Raycaster* raycaster)
{
    List* raycasters = Get();
    if (raycasters->Contains(raycaster))
        raycasters->Remove(raycaster);
}
TAVIX_MANAGED_ENUM_METADATA(MoveDirection, "TavixEngine.UI", "TavixEngine.EventSystems",
                            "MoveDirection");
TAVIX_MANAGED_ENUM_METADATA(PointerButton, "TavixEngine.UI", "TavixEngine.EventSystems",
                            "PointerButton");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_REGISTRATION(UIComponent, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "UIComponent", UI_COMPONENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(RaycastResult, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "RaycastResult", RAYCAST_RESULT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(EventData, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "EventData", EVENT_DATA_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MoveEventData, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "MoveEventData", MOVE_EVENT_DATA_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(PointerEventData, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "PointerEventData", POINTER_EVENT_DATA_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Raycaster, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "Raycaster", RAYCASTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(RaycasterRegistry, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "RaycasterRegistry", RAYCASTER_REGISTRY_MEMBERS);
