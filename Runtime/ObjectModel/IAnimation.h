#pragma once
// The animation module as the engine reaches it (slot GetIAnimation, null
// while the module is absent), and IAnimationBinding: how other subsystems
// expose values clips animate that are not plain fields. A binding is
// registered once per class ID and custom type (20 to 24) from its
// subsystem's class initialisation, when the module is there.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"

class Animator;
class Component;
class IAnimationBinding;
class Object;
struct GenericBinding;
struct JobFence;

// The load mode an object's Object::OnAfterLoad hears after animated values
// were written into it.
constexpr AwakeMode kAnimationAwakeFromLoad = AwakeMode(16);

// What a bound value is.
enum BoundPropertyKind : int32_t
{
    kUnboundProperty = 0,
    kFloatFieldProperty = 5,
    kBoolFieldProperty = 6,  // one byte
    kGameObjectActiveProperty = 7,
    kObjectReferenceFieldProperty = 9,  // a managed object held in a script field
    kFirstCustomProperty = 20,          // 20-24: the custom type of a registered binding
};

// One bound animated value; all zero when unbound.
struct BoundProperty
{
    // The field in the target (kinds 5, 6, 9), what a custom binding's Bind
    // stored, null for kind 7.
    void* m_Value = nullptr;
    int32_t m_Kind = kUnboundProperty;
    int32_t m_ClassID = -1;                  // kind 9: the engine class the field holds
    IAnimationBinding* m_Binding = nullptr;  // custom kinds only
    Object* m_Target = nullptr;              // component, script component or game object
};
static_assert(sizeof(BoundProperty) == 32);

class IAnimationBinding
{
public:
    virtual float GetFloat(const BoundProperty& property) = 0;
    virtual void SetFloat(const BoundProperty& property, float value) = 0;
    virtual void SetObjectReference(const BoundProperty& property, int32_t instanceID) = 0;
    virtual int32_t GetObjectReference(const BoundProperty& property) = 0;
    // Turns a property name into the binding's attribute; false when the name is not this
    // binding's.
    virtual bool MakeGenericBinding(const char* propertyName, bool isObjectReference,
                                    GenericBinding& binding) = 0;
    // Stores in value what addresses the value on the target; -1 when it cannot be bound.
    virtual int32_t Bind(Object& target, const GenericBinding& binding, void*& value) = 0;
    // Authoring: "" unless a binding supports it.
    virtual EngineString PropertyPathToAttribute(Object& target, const char* propertyPath)
    {
        (void)target;
        (void)propertyPath;
        return EngineString();
    }
    virtual EngineString AttributeToPropertyPath(const GenericBinding& binding)
    {
        (void)binding;
        return EngineString();
    }

protected:
    ~IAnimationBinding() = default;
};

class IAnimation
{
public:
    // For an animator without a transform hierarchy: the skeleton node index
    // of each bone name hash, up to the first one the avatar lacks (written as
    // 0xFFFF, reported); false then, or with a hierarchy or no skeleton.
    virtual bool GetSkeletonIndices(Animator& animator, const uint32_t* boneHashes, int count,
                                    uint16_t* indices) = 0;
    // Hands the binding to the animation binding cache.
    virtual void RegisterBinding(int classID, int customType, IAnimationBinding* binding) = 0;
    // The fence a skinning pose job of the animator is scheduled into.
    virtual JobFence& GetAnimatorJobFence(Animator& animator) = 0;
    // The component as an animator; null for any other component.
    virtual Animator* AsAnimator(Component& component) = 0;
    virtual ~IAnimation() = default;
};
