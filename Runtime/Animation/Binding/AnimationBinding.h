#pragma once
// Binding animated values to what they animate: a float or bool field of a
// component, a field of a script, the activity of a game object, or a value
// another subsystem exposes through a registered IAnimationBinding. The
// process-wide AnimationBindingCache keeps the registered bindings by custom
// type and, built once from type trees, the animatable fields of every
// component class and script class met. Main thread only.

#include <cstddef>
#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/IAnimation.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"

class Transform;
struct GenericBinding;
namespace movira
{
struct ValueArray;
}

// One animatable field (16 bytes).
struct BindableProperty
{
    uint32_t hash = 0;                // CRC-32 of the field's dotted path
    uint32_t offset = 0;              // in the component, or in the script's managed object
    int32_t kind = kUnboundProperty;  // 5, 6 or 9
    int32_t classID = -1;             // kind 9: the engine class of the referenced type
};
static_assert(sizeof(BindableProperty) == 16);

// Header and entries in one block; entries sorted by hash.
struct BindablePropertyTable
{
    ScriptingClassPtr owner = nullptr;  // the script class, null for a component class
    int32_t classID = 0;
    uint32_t count = 0;
    BindableProperty* Entries() { return reinterpret_cast<BindableProperty*>(this + 1); }
    const BindableProperty* Entries() const
    {
        return reinterpret_cast<const BindableProperty*>(this + 1);
    }
};
static_assert(sizeof(BindablePropertyTable) % alignof(BindableProperty) == 0);

struct AnimationBindingCache
{
    enum
    {
        kCustomSlots = 25,
        kClassSlots = 303,
    };
    IAnimationBinding* customBindings[kCustomSlots] = {};
    // By the component's own class ID, built on first use.
    BindablePropertyTable* classTables[kClassSlots] = {};
    // One per script class, in the order met.
    dynamic_array<BindablePropertyTable*> scriptTables;
    uint32_t isActiveID = 0;  // "m_IsActive"
};

// Null before start-up and after shutdown.
AnimationBindingCache* GetAnimationBindingCache();
void InitializeAnimationBindingCache(void* userData = nullptr);
void CleanupAnimationBindingCache(void* userData = nullptr);
// Frees the script tables (a script reload makes them stale); class tables stay.
void ClearScriptPropertyTables();

// A later registration of the type replaces the earlier one; types outside
// 0-24 have no slot.
void RegisterAnimationBinding(AnimationBindingCache& cache, int classID, int customType,
                              IAnimationBinding* binding);

// Bind a binding on the game object of the transform; the record (reset by
// the caller) stays unbound when binding fails. True when bound.
bool BindFloatProperty(AnimationBindingCache& cache, const GenericBinding& binding,
                       Transform& transform, BoundProperty& record);
bool BindObjectReference(AnimationBindingCache& cache, const GenericBinding& binding,
                         Transform& transform, BoundProperty& record);

float GetBoundFloat(const BoundProperty& record);
// Bools are true beyond ±0.001; floats compare exactly. True when the stored value changed.
bool SetBoundFloat(const BoundProperty& record, float value);
// 0 for none.
int32_t GetBoundObjectReference(const BoundProperty& record);
// Loads the object and makes its managed object on demand. True when the field changed.
bool SetBoundObjectReference(const BoundProperty& record, int32_t instanceID);

// Float record j takes float value j (object-reference record j int value j);
// each target hears Object::OnAfterLoad(kAnimationAwakeFromLoad) once per run
// of changed records on it. A changed RectTransform gets its pending position flag.
void WriteBoundFloats(const BoundProperty* records, size_t count, const movira::ValueArray& values);
void WriteBoundObjectReferences(const BoundProperty* records, size_t count,
                                const movira::ValueArray& values);
