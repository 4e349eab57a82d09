#pragma once
// The base behaviour of the UI library's components, the raycasters and their
// registry, the hit record and the records that travel with every UI event.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Camera.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace TavixEngine::UI
{
class EventSystem;
class InputModule;
class Raycaster;

// An object's text for the diagnostic texts; "null" for none.
std::string ObjectOrNullText(System::Object* object);

// Base of every UI component; all but IsActive are engine messages.
class UIComponent : public MonoBehaviour
{
    TAVIX_MANAGED_CLASS(UIComponent, MonoBehaviour)

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, active and enabled, on an object active in the hierarchy.
    virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}

    // A destroyed component equals null.
    bool IsDestroyed() { return Object::op_Equality(this, nullptr); }
};

// One hit of a raycast; 72 bytes, copied by value.
struct RaycastResult
{
    TAVIX_MANAGED_STRUCT(RaycastResult)

    GameObject* get_gameObject() const { return gameObject; }
    void set_gameObject(GameObject* value) { gameObject = value; }
    // Module and object both alive.
    bool get_isValid() const;
    void Clear();
    // Every field a line; empty when not valid.
    System::String* ToString() const;

    GameObject* gameObject;
    Raycaster* module;
    float distance;
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
};
static_assert(sizeof(RaycastResult) == 72);
static_assert(offsetof(RaycastResult, module) == 8);
static_assert(offsetof(RaycastResult, distance) == 16);
static_assert(offsetof(RaycastResult, depth) == 24);
static_assert(offsetof(RaycastResult, sortingOrder) == 32);
static_assert(offsetof(RaycastResult, worldPosition) == 36);
static_assert(offsetof(RaycastResult, worldNormal) == 48);
static_assert(offsetof(RaycastResult, screenPosition) == 60);

class EventData : public System::Object
{
    TAVIX_MANAGED_CLASS(EventData, System::Object)

    void ctor(EventSystem* owner) { eventSystem = owner; }
    virtual void Reset() { used = false; }
    virtual void Use() { used = true; }
    virtual bool get_used() { return used; }
    InputModule* get_currentInputModule();
    // The owner's selection; setting it selects through the owner with this record.
    GameObject* get_selectedObject();
    void set_selectedObject(GameObject* value);

    EventSystem* eventSystem;
    bool used;
};

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};
TAVIX_MANAGED_ENUM(MoveDirection)

class MoveEventData : public EventData
{
    TAVIX_MANAGED_CLASS(MoveEventData, EventData)

    void ctor(EventSystem* owner)
    {
        EventData::ctor(owner);
        moveDir = MoveDirection::None;
    }
    Vector2 get_moveVector() const { return moveVector; }
    void set_moveVector(Vector2 value) { moveVector = value; }
    MoveDirection get_moveDir() const { return moveDir; }
    void set_moveDir(MoveDirection value) { moveDir = value; }

    Vector2 moveVector;
    MoveDirection moveDir;
};

enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};
TAVIX_MANAGED_ENUM(PointerButton)

class PointerEventData : public EventData
{
    TAVIX_MANAGED_CLASS(PointerEventData, EventData)

    void ctor(EventSystem* owner);

    GameObject* get_pointerPress() const { return pointerPress; }
    // A different object moves the old one into lastPress.
    void set_pointerPress(GameObject* value);
    GameObject* get_lastPress() const { return lastPress; }
    bool IsPointerMoving() const { return delta.get_sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.get_sqrMagnitude() > 0.0f; }
    // The event camera of the current or the press hit's raycaster; null without one.
    Camera* get_enterEventCamera() const;
    Camera* get_pressEventCamera() const;
    // Kept for old scripts: the ray hits carry these now.
    Vector3 get_worldPosition() const { return worldPosition; }
    void set_worldPosition(Vector3 value) { worldPosition = value; }
    Vector3 get_worldNormal() const { return worldNormal; }
    void set_worldNormal(Vector3 value) { worldNormal = value; }
    System::String* ToString() override;

    GameObject* pointerPress;
    System::Collections::Generic::List<GameObject*>* hovered;
    GameObject* pointerEnter;
    GameObject* lastPress;
    GameObject* rawPointerPress;
    GameObject* pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick;
    int32_t pointerId;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector3 worldPosition;
    Vector3 worldNormal;
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool useDragThreshold;
    bool dragging;
    PointerButton button;
};

// Finds what lies under a pointer; enabled ones are asked in enable order.
class Raycaster : public UIComponent
{
    TAVIX_MANAGED_CLASS(Raycaster, UIComponent)

    virtual void Raycast(PointerEventData* eventData,
                         System::Collections::Generic::List<RaycastResult>* results) = 0;
    virtual Camera* get_eventCamera() = 0;
    // Kept for old scripts; always 0.
    virtual int32_t get_priority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }

    void OnEnable() override;
    void OnDisable() override;
};

// The enabled raycasters, in the order they were enabled.
class RaycasterRegistry : public System::Object
{
    TAVIX_MANAGED_CLASS(RaycasterRegistry, System::Object)

    using List = System::Collections::Generic::List<Raycaster*>;
    // Skips one already present.
    static void Add(Raycaster* raycaster);
    static void Remove(Raycaster* raycaster);
    static List* Get();

    static List* s_Raycasters;
};
}  // namespace TavixEngine::UI
