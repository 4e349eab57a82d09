#pragma once
// Reading controller parameters by id. A parameter that is missing, or not
// of the kind asked for, reads as absent and leaves the value alone.

#include <cstdint>

#include "Runtime/Animation/Constants/ValueArray.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"

namespace movira
{
// The parameter's entry, or null.
inline const ValueConstant* FindParameter(const ValueArrayConstant* constant, uint32_t id)
{
    const int32_t index = FindValueIndex(constant, id);
    return index < 0 ? nullptr : &constant->m_ValueArray[uint32_t(index)];
}

inline bool ReadFloatParameter(const ValueArrayConstant* constant, const ValueArray& values,
                               uint32_t id, float& value)
{
    const ValueConstant* entry = FindParameter(constant, id);
    if (entry == nullptr || entry->m_Type != kFloatType)
        return false;
    value = values.m_FloatValues[entry->m_Index];
    return true;
}

inline bool ReadBoolParameter(const ValueArrayConstant* constant, const ValueArray& values,
                              uint32_t id, bool& value)
{
    const ValueConstant* entry = FindParameter(constant, id);
    if (entry == nullptr || (entry->m_Type != kBoolType && entry->m_Type != kTriggerType))
        return false;
    value = values.m_BoolValues[entry->m_Index];
    return true;
}
}  // namespace movira
