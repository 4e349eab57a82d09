#pragma once
// System.Array and ArrayOf<T>, the typed view of a one-dimensional managed
// array: after the header a bounds pointer and a length word, then the
// elements from the first byte after them. ArrayOf<Foo*> holds Foo pointers;
// an array of an interface holds pointers to the interface parts of objects.

#include "Kits/ClassLibrary/SystemObject.h"

namespace System
{
#define ARRAY_MEMBERS(X)                                                                           \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSerializable)                                  \
    X(Native, void*, m_Bounds)     /* null for one-dimensional arrays */                           \
    X(Native, uintptr_t, m_Length) /* the element count is its low 32 bits */                      \
    X(Method, get_Length)

class Array : public Object
{
    TAVIX_MANAGED_CLASS(Array, Object)

    int32_t get_Length() const { return static_cast<int32_t>(m_Length); }
    void* GetData() { return reinterpret_cast<char*>(this) + 32; }
    const void* GetData() const { return reinterpret_cast<const char*>(this) + 32; }

    TAVIX_MANAGED_MEMBERS(ARRAY_MEMBERS)
};

[[noreturn]] void ThrowIndexOutOfRangeException();
// A new array of the element class; a negative length throws System.ArgumentException.
Array* NewArray(ScriptingClass* elementClass, int32_t length);

template <typename T>
class ArrayOf : public Array
{
public:
    static ScriptingClass* GetScriptingClassStatic()
    {
        return ScriptRuntimeArrayClassGet(ScriptingClassOfType<T>(), 1);
    }

    static ArrayOf* New(int32_t length)
    {
        return static_cast<ArrayOf*>(NewArray(ScriptingClassOfType<T>(), length));
    }

    T* Data() { return static_cast<T*>(GetData()); }
    const T* Data() const { return static_cast<const T*>(GetData()); }

    // Checked element access, as the scripts index arrays.
    T& operator[](int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
            ThrowIndexOutOfRangeException();
        return Data()[index];
    }
    const T& operator[](int32_t index) const
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
            ThrowIndexOutOfRangeException();
        return Data()[index];
    }

    T* begin() { return Data(); }
    T* end() { return Data() + get_Length(); }
};
}  // namespace System
