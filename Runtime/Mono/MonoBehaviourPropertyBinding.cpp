/*
 * Lets animation curves switch a behaviour on and off. A property name becomes a CRC32 attribute
 * when a binding is made, Bind accepts that attribute alone, and the float calls then go straight
 * to the target's enabled flag.
 */
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"

#include <cstring>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/GenericBinding.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

namespace
{
uint32_t EnabledAttribute()
{
    static const char kName[] = "m_Enabled";
    // The terminating zero is left out, so exactly the 9 characters are hashed.
    return CRC32Done(CRC32Feed(CRC32Begin(), kName, sizeof(kName) - 1));
}

bool IsTrue(float value)
{
    // A narrow band around zero counts as off: 0.0005 gives false, 0.5 and -1 give true, and NaN
    // fails both comparisons.
    return value > 0.001f || value < -0.001f;
}
}  // namespace

float MonoBehaviourPropertyBinding::GetFloat(const BoundProperty& property)
{
    return static_cast<Behaviour*>(property.m_Target)->GetEnabled() ? 1.0f : 0.0f;
}

void MonoBehaviourPropertyBinding::SetFloat(const BoundProperty& property, float value)
{
    static_cast<Behaviour*>(property.m_Target)->SetEnabled(IsTrue(value));
}

bool MonoBehaviourPropertyBinding::MakeGenericBinding(const char* propertyName,
                                                      bool isObjectReference,
                                                      GenericBinding& binding)
{
    if (isObjectReference || std::strcmp(propertyName, "m_Enabled") != 0)
        return false;
    binding.attribute = EnabledAttribute();
    return true;
}

int32_t MonoBehaviourPropertyBinding::Bind(Object&, const GenericBinding& binding, void*& value)
{
    if (binding.isPPtrCurve != 0 || binding.attribute != EnabledAttribute())
        return -1;
    // No per-binding data is needed, since GetFloat and SetFloat use the target alone.
    value = nullptr;
    return 0;
}

void RegisterMonoBehaviourPropertyBinding()
{
    // Static, so the pointer handed to the module outlives this call.
    static MonoBehaviourPropertyBinding s_Binding;
    if (IAnimation* animation = GetIAnimation())
        animation->RegisterBinding(ClassID(MonoBehaviour),
                                   MonoBehaviourPropertyBinding::kCustomType, &s_Binding);
}
