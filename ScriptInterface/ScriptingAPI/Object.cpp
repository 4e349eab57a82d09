/*
 * Implements the base script classes in two layers. The methods of Object, Component and
 * GameObject run on managed wrappers and reach the engine through InternalCall; the functions in
 * ObjectInternalCalls unwrap their arguments, call the engine and wrap the result again. A plain
 * name such as Object means the wrapper, while ::Object means the engine's own class. The layers
 * share the instance id and the engine pointer stored in each wrapper, and a wrapper can outlive
 * its engine object, which is why comparison and text conversion treat that case separately. The
 * registrations at the end describe the classes to the scripting runtime.
 */
#include "ScriptInterface/ScriptingAPI/Object.h"

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/Mono/ComponentQuery.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectModel/TransformHierarchy.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/EngineValues.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace TavixEngine
{
namespace
{
// Shared by both Instantiate overloads, so they fail with the same text.
const char kInstantiateNull[] = "The Object you want to instantiate is null.";
}  // namespace

// --- Object ---

bool Object::CompareObjects(Object* a, Object* b)
{
    // The order of the tests matters: once both-null is settled, each later test may dereference
    // the side that is not null.
    if (a == nullptr && b == nullptr)
        return true;
    // A wrapper whose engine object is gone equals null, so a script that compares a destroyed
    // object with null gets true although the pointer is set.
    if (a == nullptr)
        return !b->IsNativeAlive();
    if (b == nullptr)
        return !a->IsNativeAlive();
    // Two non-null wrappers are compared by id and not by address or liveness: two with id 12 are
    // equal even after the engine object is gone, while two destroyed objects with ids 12 and 14
    // are not.
    return a->m_InstanceID == b->m_InstanceID;
}

bool Object::Equals(System::Object* other)
{
    // An argument of an unrelated type becomes null in the cast, so it is handled by the null rule
    // of CompareObjects.
    return CompareObjects(this, As<Object>(other));
}

System::String* Object::ToString()
{
    return InternalCall(Object_ToString)(this);
}

System::String* Object::get_name()
{
    return InternalCall(Object_get_name)(this);
}

void Object::set_name(System::String* name)
{
    InternalCall(Object_set_name)(this, name);
}

void Object::set_hideFlags(int32_t flags)
{
    InternalCall(Object_set_hideFlags)(this, flags);
}

// Tests the pointer only. A non-null wrapper without an engine object passes, and EngineSelf deals
// with it in the internal call.
void Object::ThrowIfNull(Object* value, const char* message)
{
    if (value == nullptr)
        Throw(New<System::ArgumentException>(System::String::New(message)));
}

Object* Object::Instantiate(Object* original)
{
    // Checked before the internal call, so the script gets an ArgumentException with a readable
    // message.
    ThrowIfNull(original, kInstantiateNull);
    return InternalCall(Object_Internal_CloneSingle)(original);
}

// Position and rotation are taken by value, while the internal call takes references; these bind
// to the local copies, so the caller's variables cannot change.
Object* Object::Instantiate(Object* original, Vector3 position, Quaternion rotation)
{
    ThrowIfNull(original, kInstantiateNull);
    return InternalCall(Object_INTERNAL_CALL_Internal_InstantiateSingle)(original, position,
                                                                         rotation);
}

void Object::Destroy(Object* object, float delay)
{
    InternalCall(Object_Destroy)(object, delay);
}

void Object::DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    InternalCall(Object_DestroyImmediate)(object, allowDestroyingAssets);
}

void Object::DontDestroyOnLoad(Object* target)
{
    InternalCall(Object_DontDestroyOnLoad)(target);
}

System::ArrayOf<Object*>* Object::FindObjectsOfType(System::Type* type)
{
    return InternalCall(Object_FindObjectsOfType)(type);
}

// Runs the full search and takes the first element, so it costs as much as FindObjectsOfType. No
// match gives null.
Object* Object::FindObjectOfType(System::Type* type)
{
    System::ArrayOf<Object*>* found = FindObjectsOfType(type);
    return found != nullptr && found->get_Length() > 0 ? (*found)[0] : nullptr;
}

// --- Component ---

Transform* Component::get_transform()
{
    return InternalCall(Component_get_transform)(this);
}

GameObject* Component::get_gameObject()
{
    return InternalCall(Component_get_gameObject)(this);
}

Component* Component::GetComponent(System::Type* type)
{
    GameObject* gameObject = get_gameObject();
    // get_gameObject can return null for a component that is attached to nothing. The check turns
    // that into a managed exception before the method call below uses the pointer; the children
    // and parent variants do the same.
    if (gameObject == nullptr)
        Throw(New<System::NullReferenceException>());
    return gameObject->GetComponent(type);
}

Component* Component::GetComponentInChildren(System::Type* type)
{
    GameObject* gameObject = get_gameObject();
    if (gameObject == nullptr)
        Throw(New<System::NullReferenceException>());
    return gameObject->GetComponentInChildren(type);
}

Component* Component::GetComponentInParent(System::Type* type)
{
    GameObject* gameObject = get_gameObject();
    if (gameObject == nullptr)
        Throw(New<System::NullReferenceException>());
    return gameObject->GetComponentInParent(type);
}

// Goes to its own internal call, without fetching the game object's wrapper first. The matches go
// into resultList.
void Component::GetComponents(System::Type* type, System::Object* resultList)
{
    InternalCall(Component_GetComponentsForListInternal)(this, type, resultList);
}

// Returns the internal call itself, not a component. The caller invokes it with a pointer just
// past its result slot, the convention that WriteFastPathResult follows.
Component::FastPath Component::GetComponentFastPathCall()
{
    return InternalCall(Component_GetComponentFastPath);
}

// --- GameObject ---

void GameObject::ctor(System::String* name, System::ArrayOf<System::Type*>* components)
{
    // Must come first: it ties this wrapper to a new engine object, which each AddComponent below
    // needs.
    Internal_CreateGameObject(this, name);
    // Components are added in array order. A refused type is logged and yields null, which is not
    // looked at here, so the loop goes on with the next type.
    for (System::Type* type : *components)
        AddComponent(type);
}

void GameObject::Internal_CreateGameObject(GameObject* self, System::String* name)
{
    InternalCall(GameObject_Internal_CreateGameObject)(self, name);
}

Component* GameObject::AddComponent(System::Type* type)
{
    return InternalCall(GameObject_Internal_AddComponentWithType)(this, type);
}

Component* GameObject::GetComponent(System::Type* type)
{
    return InternalCall(GameObject_GetComponent)(this, type);
}

// Depth-first search that tests an object before its children. With children B and C under A, and
// D under B, the order is A, B, D, C, and the first match ends it.
Component* GameObject::GetComponentInChildren(System::Type* type)
{
    // An object that is inactive in the hierarchy is not queried itself, but its children are
    // still walked.
    if (get_activeInHierarchy())
    {
        Component* found = GetComponent(type);
        if (op_Implicit(found))
            return found;
    }
    Transform* transform = get_transform();
    if (!op_Implicit(transform))
        return nullptr;
    Transform::Enumerator* children = transform->GetEnumerator();
    while (children->MoveNext())
    {
        // The enumerator hands out plain System::Object values, so the child has to be cast back
        // to a Transform.
        auto* child = CastTo<Transform>(children->get_Current());
        // The recursion applies the same active test to each child. Its depth is that of the
        // hierarchy.
        Component* found = child->get_gameObject()->GetComponentInChildren(type);
        if (op_Implicit(found))
            return found;
    }
    return nullptr;
}

// Searches this object first and then climbs towards the root, so the nearest active match wins.
Component* GameObject::GetComponentInParent(System::Type* type)
{
    if (get_activeInHierarchy())
    {
        Component* found = GetComponent(type);
        if (op_Implicit(found))
            return found;
    }
    // Climbs until there is no parent left; reaching the root without a match gives null.
    for (Transform* parent = get_transform()->get_parentInternal(); op_Implicit(parent);
         parent = parent->get_parentInternal())
    {
        GameObject* gameObject = parent->get_gameObject();
        // An inactive ancestor is passed over without ending the climb. With an active root, an
        // inactive middle object and a leaf below it, leaf and middle are both skipped and the
        // root is still queried.
        if (!gameObject->get_activeInHierarchy())
            continue;
        Component* found = gameObject->GetComponent(type);
        if (op_Implicit(found))
            return found;
    }
    return nullptr;
}

// As for Component, this gives the function to call and not a result.
GameObject::FastPath GameObject::GetComponentFastPathCall()
{
    return InternalCall(GameObject_GetComponentFastPath);
}

System::Array* GameObject::GetComponentsInternal(System::Type* type, bool typedArray,
                                                 bool recursive, bool includeInactive,
                                                 bool searchParents, System::Object* resultList)
{
    return InternalCall(GameObject_GetComponentsInternal)(
        this, type, typedArray, recursive, includeInactive, searchParents, resultList);
}

Transform* GameObject::get_transform()
{
    return InternalCall(GameObject_get_transform)(this);
}

int32_t GameObject::get_layer()
{
    return InternalCall(GameObject_get_layer)(this);
}

void GameObject::set_layer(int32_t layer)
{
    InternalCall(GameObject_set_layer)(this, layer);
}

bool GameObject::get_activeSelf()
{
    return InternalCall(GameObject_get_activeSelf)(this);
}

bool GameObject::get_activeInHierarchy()
{
    return InternalCall(GameObject_get_activeInHierarchy)(this);
}

void GameObject::SetActive(bool value)
{
    InternalCall(GameObject_SetActive)(this, value);
}

void GameObject::SendMessage(System::String* methodName, System::Object* value,
                             SendMessageOptions options)
{
    InternalCall(GameObject_SendMessage)(this, methodName, value, options);
}

GameObject* GameObject::FindGameObjectWithTag(System::String* tag)
{
    return InternalCall(GameObject_FindGameObjectWithTag)(tag);
}

System::ArrayOf<GameObject*>* GameObject::FindGameObjectsWithTag(System::String* tag)
{
    return InternalCall(GameObject_FindGameObjectsWithTag)(tag);
}

GameObject* GameObject::Find(System::String* name)
{
    return InternalCall(GameObject_Find)(name);
}

// --- The engine side ---

namespace ObjectInternalCalls
{
namespace
{
// The game object of a component, or the empty null-reference exception.
::GameObject& GameObjectOf(Component* self)
{
    ::GameObject* gameObject = EngineSelf<::Component>(self).GetGameObjectPtr();
    // The raise must not return, because the reference below is formed from the pointer.
    if (gameObject == nullptr)
        RaiseNullReferenceForObject(self);
    return *gameObject;
}

// resultEnd points one past the slot, so index -1 is the slot itself: with 8-byte pointers, a
// resultEnd of 0x1008 writes to 0x1000. Passing the slot's own address would overwrite whatever
// lies before it.
void WriteFastPathResult(void* resultEnd, ScriptingObjectPtr found)
{
    static_cast<ScriptingObjectPtr*>(resultEnd)[-1] = found;
}

void GetComponentFastPath(::GameObject* gameObject, System::Type* type, void* resultEnd)
{
    if (gameObject == nullptr)
    {
        // The slot is cleared before raising, so it holds null and not an undefined value when the
        // exception leaves.
        WriteFastPathResult(resultEnd, nullptr);
        RaiseNullReferenceForObject(nullptr);
    }
    WriteFastPathResult(resultEnd, GetComponentFastPathImpl(*gameObject, type));
}

int TagFromName(System::String* tag)
{
    // A null name and an undefined tag raise different messages, so a script error can be told
    // from a missing tag definition.
    if (tag == nullptr)
        RaiseNullReferenceException("Tag: tag name is null.");
    // Kept in a variable because the characters are needed twice, for the lookup and for the
    // message.
    EngineString name = ScriptingStringToStdString(tag);
    int number = GetTagManager().FindTagNumber(name.c_str());
    // -1 is the lookup's answer for an unknown tag. It is turned into an exception here, so the
    // searches below are not run with it.
    if (number == -1)
        RaiseTavixException("Tag: %s is not defined.", name.c_str());
    return number;
}
}  // namespace

Object* Object_Internal_CloneSingle(Object* data)
{
    // The usual shape of these calls: unwrap with EngineSelf, let the engine work, and give back
    // the wrapper of the result.
    return ManagedOf<Object>(InstantiateObject(EngineSelf<::Object>(data)));
}

Object* Object_INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& position,
                                                        Quaternion& rotation)
{
    ::Object& source = EngineSelf<::Object>(data);
    // The script-side vector and quaternion are separate types from the engine's, so both are
    // converted first.
    return ManagedOf<Object>(InstantiateObjectAt(source, ToEngine(position), ToEngine(rotation)));
}

// Passes the instance id, which is stored in the wrapper, so no engine pointer has to be fetched.
// A null argument becomes id 0.
void Object_Destroy(Object* object, float delay)
{
    ::Destroy(object != nullptr ? object->m_InstanceID : 0, delay);
}

void Object_DestroyImmediate(Object* object, bool allowDestroyingAssets)
{
    ::DestroyImmediate(ScriptingObjectGetEnginePtr(object), allowDestroyingAssets);
}

void Object_DontDestroyOnLoad(Object* target)
{
    // A null pointer, as for a wrapper without an engine object, is quietly ignored: nothing is
    // registered and nothing is raised.
    if (::Object* object = ScriptingObjectGetEnginePtr(target))
        AddSurvivor(object);
}

System::ArrayOf<Object*>* Object_FindObjectsOfType(System::Type* type)
{
    // The cast changes only the static type and checks nothing. It relies on the search making an
    // array whose elements derive from Object.
    return static_cast<System::ArrayOf<Object*>*>(::FindObjectsOfType(type, 1));
}

System::String* Object_get_name(Object* self)
{
    return ScriptingStringNew(EngineSelf<::Object>(self).GetName());
}

void Object_set_name(Object* self, System::String* name)
{
    ::Object& object = EngineSelf<::Object>(self);
    // The converted string lasts until the end of this statement, so SetName may use the pointer
    // during the call but must not keep it.
    object.SetName(ScriptingStringToStdString(name).c_str());
}

void Object_set_hideFlags(Object* self, int32_t flags)
{
    EngineSelf<::Object>(self).SetHideFlags(flags);
}

// Builds the name followed by the type in parentheses: a game object called Door gives "Door
// (TavixEngine.GameObject)", while a script shows its own full class name.
System::String* Object_ToString(Object* self)
{
    ::Object* object = ScriptingObjectGetEnginePtr(self);
    // Uses the plain pointer getter and not EngineSelf, so converting a destroyed object to text
    // gives "null" and a log statement in a script does not fail on it.
    if (object == nullptr)
        return ScriptingStringNew("null");
    EngineString text = object->GetName();
    text += " (";
    // FromObject doubles as the type test: it gives null for an object that is not a script, and
    // the engine prefix is added just in that case.
    if (::MonoBehaviour* script = ::MonoBehaviour::FromObject(object))
        text += script->GetScriptFullClassName();
    else
    {
        text += "TavixEngine.";
        text += object->GetClassName();
    }
    text += ")";
    return ScriptingStringNew(text.c_str());
}

Transform* Component_get_transform(Component* self)
{
    ::GameObject* gameObject = EngineSelf<::Component>(self).GetGameObjectPtr();
    // A detached component raises here, whereas Component_get_gameObject below hands back null for
    // the same state.
    if (gameObject == nullptr)
        RaiseTavixException("The component is not attached to any game object!");
    // Relies on the Transform being the component at index 0, the place it gets when
    // GameObject_Internal_CreateGameObject makes the object with Transform as its first component.
    return ManagedOf<Transform>(&gameObject->GetComponentAtIndex(0));
}

GameObject* Component_get_gameObject(Component* self)
{
    return ManagedOf<GameObject>(EngineSelf<::Component>(self).GetGameObjectPtr());
}

void Component_GetComponentFastPath(Component* self, System::Type* type, void* resultEnd)
{
    ::Component* component = static_cast<::Component*>(ScriptingObjectGetEnginePtr(self));
    // A missing component and a component without a game object both end as a null game object, so
    // the shared helper clears the slot and raises in either case.
    GetComponentFastPath(component != nullptr ? component->GetGameObjectPtr() : nullptr, type,
                         resultEnd);
}

void Component_GetComponentsForListInternal(Component* self, System::Type* type,
                                            System::Object* resultList)
{
    ComponentQuery query;
    // Raises for a detached component, so the query always has a game object.
    query.gameObject = &GameObjectOf(self);
    query.type = type;
    query.resultList = resultList;
    // Inactive objects are included, so asking an object directly for its components works while
    // it is switched off. The active tests in the children and parent searches are made by those
    // methods themselves.
    query.includeInactive = true;
    GetComponentsImplementation(query);
}

Component* GameObject_GetComponent(GameObject* self, System::Type* type)
{
    ComponentQuery query;
    query.gameObject = &EngineSelf<::GameObject>(self);
    query.type = type;
    // Asks for one component instead of an array, which is why the result below can be cast to
    // Component.
    query.single = true;
    query.includeInactive = true;
    query.typedArray = true;
    return static_cast<Component*>(GetComponentsImplementation(query));
}

void GameObject_GetComponentFastPath(GameObject* self, System::Type* type, void* resultEnd)
{
    GetComponentFastPath(static_cast<::GameObject*>(ScriptingObjectGetEnginePtr(self)), type,
                         resultEnd);
}

System::Array* GameObject_GetComponentsInternal(GameObject* self, System::Type* type,
                                                bool typedArray, bool recursive,
                                                bool includeInactive, bool searchParents,
                                                System::Object* resultList)
{
    ComponentQuery query;
    query.gameObject = &EngineSelf<::GameObject>(self);
    query.type = type;
    query.resultList = resultList;
    query.recursive = recursive;
    query.includeInactive = includeInactive;
    // Turns the flag into the query's direction: 1 when parents are searched, 0 otherwise.
    query.direction = searchParents ? 1 : 0;
    query.typedArray = typedArray;
    return static_cast<System::Array*>(GetComponentsImplementation(query));
}

Transform* GameObject_get_transform(GameObject* self)
{
    // Uses the same index 0 rule as Component_get_transform.
    return ManagedOf<Transform>(&EngineSelf<::GameObject>(self).GetComponentAtIndex(0));
}

int32_t GameObject_get_layer(GameObject* self)
{
    return static_cast<int32_t>(EngineSelf<::GameObject>(self).GetLayer());
}

void GameObject_set_layer(GameObject* self, int32_t layer)
{
    // The cast keeps the bits, so -1 arrives as 4294967295. Limits on the layer are left to
    // SetLayer.
    EngineSelf<::GameObject>(self).SetLayer(static_cast<uint32_t>(layer));
}

bool GameObject_get_activeSelf(GameObject* self)
{
    return EngineSelf<::GameObject>(self).IsSelfActive();
}

bool GameObject_get_activeInHierarchy(GameObject* self)
{
    return EngineSelf<::GameObject>(self).IsActive();
}

void GameObject_SetActive(GameObject* self, bool value)
{
    EngineSelf<::GameObject>(self).SetActive(value);
}

GameObject* GameObject_FindGameObjectWithTag(System::String* tag)
{
    // The tag is resolved first, so an undefined tag raises, while a defined tag that no active
    // object carries is an ordinary empty result.
    return ManagedOf<GameObject>(FindActiveGameObjectWithTag(TagFromName(tag)));
}

System::ArrayOf<GameObject*>* GameObject_FindGameObjectsWithTag(System::String* tag)
{
    dynamic_array<::GameObject*> found(kMemTempAlloc);
    FindActiveGameObjectsWithTag(TagFromName(tag), found);
    // The array has exactly as many elements as were found, so no match gives an array of length 0
    // and not null.
    auto* result = System::ArrayOf<GameObject*>::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        result->Data()[i] = ManagedOf<GameObject>(found[i]);
    return result;
}

GameObject* GameObject_Find(System::String* name)
{
    ::Transform* found = FindActiveTransformByPath(ScriptingStringToStdString(name).c_str());
    // The search yields a transform, while scripts expect its game object. No match gives null
    // without an error.
    return found != nullptr ? ManagedOf<GameObject>(found->GetGameObjectPtr()) : nullptr;
}

void GameObject_SendMessage(GameObject* self, System::String* methodName, System::Object* value,
                            SendMessageOptions)
{
    ::GameObject& gameObject = EngineSelf<::GameObject>(self);
    // The engine receives the method name as characters that last only for this call, and the
    // value as the managed object itself.
    SendMessageToScripts(gameObject, ScriptingStringToStdString(methodName).c_str(), value);
}

namespace
{
// An engine component, or a script component, each after the add checks;
// null with the reason in error when refused.
Component* AddComponentOfType(::GameObject& gameObject, System::Type* type, EngineString& error)
{
    // A null type raises at once and does not become an entry in error.
    ScriptingClassPtr klass = ScriptingClassFromSystemType(RaiseIfNull(type));
    int32_t classID = ClassIDForScriptingType(klass);
    ::Component* added = nullptr;
    // Script classes share one engine class id, so klass is passed along to say which script to
    // create. For an engine component the id alone is enough, and -1 means that the type is
    // neither.
    if (classID == ClassID(MonoBehaviour))
        added = AddComponent(gameObject, classID, klass, &error);
    else if (classID != -1)
        added = AddComponent(gameObject, classID, &error);
    else
        error = "AddComponent asking for invalid type";
    return ManagedOf<Component>(added);
}
}  // namespace

Component* GameObject_Internal_AddComponentWithType(GameObject* self, System::Type* type)
{
    ::GameObject& gameObject = EngineSelf<::GameObject>(self);
    EngineString error;
    Component* added = AddComponentOfType(gameObject, type, error);
    // A refusal is logged against the game object's instance id and does not raise, so the script
    // sees it as a null return value.
    if (!error.empty())
        ErrorStringObject(error.c_str(), gameObject.GetInstanceID());
    return added;
}

void GameObject_Internal_CreateGameObject(GameObject* self, System::String* name)
{
    // Only a null name gets the default; an empty string is kept as it is.
    EngineString text = name != nullptr ? ScriptingStringToStdString(name) : "New Game Object";
    // The address of this pointer serves as an array of one component name, matching the count of
    // 1 below. Transform must stay first in it, since the transform getters read index 0.
    const char* transform = "Transform";
    ::GameObject& gameObject = CreateGameObjectWithComponents(text.c_str(), &transform, 1);
    // Ties the wrapper under construction to the new engine object, so self becomes its wrapper.
    // Until this has run, self has no engine object to work on.
    ConnectScriptingObject(self, &gameObject);
}
}  // namespace ObjectInternalCalls
}  // namespace TavixEngine

// Registrations stand at global scope, so the type is written with its full namespace.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::TavixException, "TavixEngine", "TavixEngine",
                                 "TavixException", TAVIX_EXCEPTION_MEMBERS);

namespace TavixEngine
{
TAVIX_MANAGED_ENUM_METADATA(SendMessageOptions, "TavixEngine", "TavixEngine", "SendMessageOptions");
}

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Object, "TavixEngine", "TavixEngine", "Object",
                                 OBJECT_MEMBERS);
// The engine reads the instance id and the engine pointer at fixed offsets inside the managed
// object. These two asserts tie the field layout to those constants, so adding or moving a field
// in front of them has to be matched on the engine side.
TAVIX_ASSERT_MANAGED_OFFSET(TavixEngine::Object, m_InstanceID,
                            kScriptingEngineObjectInstanceIDOffset)
TAVIX_ASSERT_MANAGED_OFFSET(TavixEngine::Object, m_CachedPtr, kScriptingEngineObjectEnginePtrOffset)

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Component, "TavixEngine", "TavixEngine", "Component",
                                 COMPONENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GameObject, "TavixEngine", "TavixEngine",
                                 "GameObject", GAME_OBJECT_MEMBERS);
