#pragma once
// TavixEngine.Object, Component and GameObject: the managed side of every
// engine object. A managed object carries its engine object's instance ID and
// address, both written by the engine and zeroed when the engine object is
// destroyed: a destroyed object then equals null and its truth test fails.
// Members that need the engine go through internal calls (the *InternalCalls
// namespaces below hold their engine side).

#include <cstdint>
#include <type_traits>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Component;
class GameObject;
class Transform;

#define TAVIX_EXCEPTION_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

// An engine-specific failure raised into the scripts.
class TavixException : public System::Exception
{
    TAVIX_MANAGED_CLASS(TavixException, System::Exception)

    TAVIX_MANAGED_MEMBERS(TAVIX_EXCEPTION_MEMBERS)
};

enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};
TAVIX_MANAGED_ENUM(SendMessageOptions)

#define OBJECT_MEMBERS(X)                                                                          \
    X(Field, int32_t, m_InstanceID, kScriptingFieldPrivate)                                        \
    /* the engine object */                                                                        \
    X(Field, void*, m_CachedPtr, kScriptingFieldPrivate)                                           \
    X(Methods, Equals, GetHashCode, ToString, GetInstanceID, get_name, set_name, op_Implicit,      \
      op_Equality, op_Inequality)

class Object : public System::Object
{
    TAVIX_MANAGED_CLASS(Object, System::Object)

    // Truth test: a live engine object behind a non-null reference.
    static bool op_Implicit(Object* object) { return object != nullptr && object->IsNativeAlive(); }
    bool IsNativeAlive() const { return m_CachedPtr != nullptr; }
    // Null equals null and every destroyed object; two objects by instance ID.
    static bool CompareObjects(Object* a, Object* b);
    static bool op_Equality(Object* a, Object* b) { return CompareObjects(a, b); }
    static bool op_Inequality(Object* a, Object* b) { return !CompareObjects(a, b); }
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return m_InstanceID; }
    System::String* ToString() override;
    int32_t GetInstanceID() const { return m_InstanceID; }
    void* GetNativeAddress() const { return m_CachedPtr; }

    System::String* get_name();
    void set_name(System::String* name);
    void set_hideFlags(int32_t flags);

    static Object* Instantiate(Object* original);
    static Object* Instantiate(Object* original, Vector3 position, Quaternion rotation);
    template <class T>
    static T* Instantiate(T* original);
    static void Destroy(Object* object, float delay = 0.0f);
    static void DestroyImmediate(Object* object, bool allowDestroyingAssets = false);
    // The object survives the loading of a single scene; null does nothing.
    static void DontDestroyOnLoad(Object* target);
    static System::ArrayOf<Object*>* FindObjectsOfType(System::Type* type);
    static Object* FindObjectOfType(System::Type* type);
    template <class T>
    static T* FindObjectOfType();

    // An argument exception with the message when the reference is null.
    static void ThrowIfNull(Object* value, const char* message);

    TAVIX_MANAGED_MEMBERS(OBJECT_MEMBERS)
};

// The typed cast of the typed forms: null stays null, an object of class T or
// a derived class passes, anything else raises System.InvalidCastException.
template <class T>
T* CastTo(System::Object* object)
{
    return static_cast<T*>(System::CheckedCast(object, T::GetScriptingClassStatic()));
}

template <class T>
T* Object::Instantiate(T* original)
{
    return CastTo<T>(Instantiate(static_cast<Object*>(original)));
}

template <class T>
T* Object::FindObjectOfType()
{
    return CastTo<T>(FindObjectOfType(System::TypeOf<T>()));
}

// The typed form of a search by type: the search with typeof(T), then the typed cast.
template <class T, class Self>
T* SearchTyped(Self* self, Component* (std::type_identity_t<Self>::*search)(System::Type*))
{
    return CastTo<T>((self->*search)(System::TypeOf<T>()));
}

#define COMPONENT_MEMBERS(X) X(Methods, get_transform, get_gameObject)

class Component : public Object
{
    TAVIX_MANAGED_CLASS(Component, Object)

    Transform* get_transform();
    GameObject* get_gameObject();
    Component* GetComponent(System::Type* type);
    Component* GetComponentInChildren(System::Type* type);
    Component* GetComponentInParent(System::Type* type);
    template <class T>
    T* GetComponentInChildren()
    {
        return SearchTyped<T>(this, &Component::GetComponentInChildren);
    }
    template <class T>
    T* GetComponentInParent()
    {
        return SearchTyped<T>(this, &Component::GetComponentInParent);
    }
    // No allocation, no managed type test: the engine writes the answer.
    template <class T>
    T* GetComponent();
    void GetComponents(System::Type* type, System::Object* resultList);

    using FastPath = void (*)(Component*, System::Type*, void*);
    static FastPath GetComponentFastPathCall();

    TAVIX_MANAGED_MEMBERS(COMPONENT_MEMBERS)
};

#define GAME_OBJECT_MEMBERS(X)                                                                     \
    X(MethodAs, ".ctor", static_cast<void (GameObject::*)()>(&GameObject::ctor))                   \
    X(MethodAs, ".ctor", static_cast<void (GameObject::*)(System::String*)>(&GameObject::ctor))    \
    X(Methods, get_transform, SetActive)

class GameObject : public Object
{
    TAVIX_MANAGED_CLASS(GameObject, Object)

    void ctor() { Internal_CreateGameObject(this, nullptr); }
    void ctor(System::String* name) { Internal_CreateGameObject(this, name); }
    // The components are added in array order.
    void ctor(System::String* name, System::ArrayOf<System::Type*>* components);

    Component* AddComponent(System::Type* type);
    template <class T>
    T* AddComponent();
    Component* GetComponent(System::Type* type);
    template <class T>
    T* GetComponent();
    // Depth first, the object itself first; inactive objects add nothing.
    Component* GetComponentInChildren(System::Type* type);
    // The object itself, then upwards through its parents.
    Component* GetComponentInParent(System::Type* type);
    template <class T>
    T* GetComponentInChildren()
    {
        return SearchTyped<T>(this, &GameObject::GetComponentInChildren);
    }
    template <class T>
    System::ArrayOf<T*>* GetComponents();
    template <class T>
    void GetComponents(System::Collections::Generic::List<T*>* results);
    template <class T>
    System::ArrayOf<T*>* GetComponentsInChildren(bool includeInactive = false);
    template <class T>
    System::ArrayOf<T*>* GetComponentsInParent(bool includeInactive = false);

    Transform* get_transform();
    GameObject* get_gameObject() { return this; }
    int32_t get_layer();
    void set_layer(int32_t layer);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    void SetActive(bool value);
    void SendMessage(System::String* methodName, System::Object* value = nullptr,
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    static GameObject* FindGameObjectWithTag(System::String* tag);
    // Every active game object with the tag, oldest first; empty when none.
    static System::ArrayOf<GameObject*>* FindGameObjectsWithTag(System::String* tag);
    // The active game object at the path ("Root/Child"; a leading "/" asks
    // for a root), or null.
    static GameObject* Find(System::String* name);

    static void Internal_CreateGameObject(GameObject* self, System::String* name);
    using FastPath = void (*)(GameObject*, System::Type*, void*);
    static FastPath GetComponentFastPathCall();
    System::Array* GetComponentsInternal(System::Type* type, bool typedArray, bool recursive,
                                         bool includeInactive, bool searchParents,
                                         System::Object* resultList);

    TAVIX_MANAGED_MEMBERS(GAME_OBJECT_MEMBERS)
};

// The typed fast path: a result slot and an end marker on the stack; the
// engine writes the answer into the slot just before the address it is given.
template <class Self>
System::Object* GetComponentFastPath(Self* self, System::Type* type)
{
    struct
    {
        System::Object* result;
        void* end;
    } slots{nullptr, nullptr};
    Self::GetComponentFastPathCall()(self, type, &slots.end);
    return slots.result;
}

template <class T>
T* Component::GetComponent()
{
    return static_cast<T*>(GetComponentFastPath(this, System::TypeOf<T>()));
}

template <class T>
T* GameObject::GetComponent()
{
    return static_cast<T*>(GetComponentFastPath(this, System::TypeOf<T>()));
}

template <class T>
T* GameObject::AddComponent()
{
    return As<T>(AddComponent(System::TypeOf<T>()));
}

template <class T>
System::ArrayOf<T*>* GameObject::GetComponents()
{
    return static_cast<System::ArrayOf<T*>*>(
        GetComponentsInternal(System::TypeOf<T>(), true, false, true, false, nullptr));
}

template <class T>
void GameObject::GetComponents(System::Collections::Generic::List<T*>* results)
{
    GetComponentsInternal(System::TypeOf<T>(), false, false, true, false, results);
}

template <class T>
System::ArrayOf<T*>* GameObject::GetComponentsInChildren(bool includeInactive)
{
    return static_cast<System::ArrayOf<T*>*>(
        GetComponentsInternal(System::TypeOf<T>(), true, true, includeInactive, false, nullptr));
}

template <class T>
System::ArrayOf<T*>* GameObject::GetComponentsInParent(bool includeInactive)
{
    return static_cast<System::ArrayOf<T*>*>(
        GetComponentsInternal(System::TypeOf<T>(), true, true, includeInactive, true, nullptr));
}

// The engine side of the internal calls.
namespace ObjectInternalCalls
{
Object* Object_Internal_CloneSingle(Object* data);
Object* Object_INTERNAL_CALL_Internal_InstantiateSingle(Object* data, Vector3& position,
                                                        Quaternion& rotation);
void Object_Destroy(Object* object, float delay);
void Object_DestroyImmediate(Object* object, bool allowDestroyingAssets);
void Object_DontDestroyOnLoad(Object* target);
System::ArrayOf<Object*>* Object_FindObjectsOfType(System::Type* type);
System::String* Object_get_name(Object* self);
void Object_set_name(Object* self, System::String* name);
void Object_set_hideFlags(Object* self, int32_t flags);
System::String* Object_ToString(Object* self);

Transform* Component_get_transform(Component* self);
GameObject* Component_get_gameObject(Component* self);
void Component_GetComponentFastPath(Component* self, System::Type* type, void* resultEnd);
void Component_GetComponentsForListInternal(Component* self, System::Type* type,
                                            System::Object* resultList);

Component* GameObject_GetComponent(GameObject* self, System::Type* type);
void GameObject_GetComponentFastPath(GameObject* self, System::Type* type, void* resultEnd);
System::Array* GameObject_GetComponentsInternal(GameObject* self, System::Type* type,
                                                bool typedArray, bool recursive,
                                                bool includeInactive, bool searchParents,
                                                System::Object* resultList);
Transform* GameObject_get_transform(GameObject* self);
int32_t GameObject_get_layer(GameObject* self);
void GameObject_set_layer(GameObject* self, int32_t layer);
bool GameObject_get_activeSelf(GameObject* self);
bool GameObject_get_activeInHierarchy(GameObject* self);
void GameObject_SetActive(GameObject* self, bool value);
GameObject* GameObject_FindGameObjectWithTag(System::String* tag);
System::ArrayOf<GameObject*>* GameObject_FindGameObjectsWithTag(System::String* tag);
GameObject* GameObject_Find(System::String* name);
void GameObject_SendMessage(GameObject* self, System::String* methodName, System::Object* value,
                            SendMessageOptions options);
Component* GameObject_Internal_AddComponentWithType(GameObject* self, System::Type* type);
void GameObject_Internal_CreateGameObject(GameObject* self, System::String* name);
}  // namespace ObjectInternalCalls
}  // namespace TavixEngine
