#pragma once
// Set-if-changed for the UI components' properties: each answers whether the
// field changed. Floats compare exactly.

#include <type_traits>

#include "Kits/ClassLibrary/SystemObject.h"

namespace TavixEngine::UI::PropertySetter
{
template <typename T>
bool SetValue(T& currentValue, T newValue)
{
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
    {
        if (currentValue == newValue)
            return false;
    }
    else if (currentValue.EqualsValue(newValue))
    {
        return false;
    }
    currentValue = newValue;
    return true;
}

// Null over null is no change; otherwise the current value's own equality.
template <typename T>
bool SetReference(T*& currentValue, T* newValue)
{
    if (currentValue == nullptr && newValue == nullptr)
        return false;
    if (currentValue != nullptr && currentValue->Equals(newValue))
        return false;
    currentValue = newValue;
    return true;
}

// The value form or the reference form, by the field's type.
template <typename T>
bool Set(T& currentValue, T newValue)
{
    if constexpr (std::is_pointer_v<T>)
        return SetReference(currentValue, newValue);
    else
        return SetValue(currentValue, newValue);
}
}  // namespace TavixEngine::UI::PropertySetter
