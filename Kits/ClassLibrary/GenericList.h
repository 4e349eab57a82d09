#pragma once
// System.Collections.Generic.List<T>: a growable list over an item array. Its
// fields, in order: a static empty array, the item array, the size (directly
// after the item array, where script-field serialization reads it), a version.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
// System.Comparison<T>: below 0 when the first argument sorts first.
#define GENERIC_COMPARISON_MEMBERS(X)                                                              \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

template <typename T>
class Comparison final : public TypedDelegate<Comparison<T>, int32_t(T, T)>
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(Comparison, MulticastDelegate, "mscorlib", "System",
                                             "Comparison`1", GENERIC_COMPARISON_MEMBERS)
    TAVIX_MANAGED_MEMBERS(GENERIC_COMPARISON_MEMBERS)
};

// System.Predicate<T>: whether the argument satisfies a condition.
#define GENERIC_PREDICATE_MEMBERS(X)                                                               \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

template <typename T>
class Predicate final : public TypedDelegate<Predicate<T>, bool(T)>
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(Predicate, MulticastDelegate, "mscorlib", "System",
                                             "Predicate`1", GENERIC_PREDICATE_MEMBERS)
    TAVIX_MANAGED_MEMBERS(GENERIC_PREDICATE_MEMBERS)
};

namespace Collections::Generic
{
#define GENERIC_LIST_MEMBERS(X)                                                                    \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(StaticInline, ArrayOf<T>*, _emptyArray, kScriptingFieldPrivate | kScriptingFieldInitOnly)    \
    X(Field, ArrayOf<T>*, _items, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, _size, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, _version, kScriptingFieldPrivate)                                            \
    X(ClassInitializer, &List::cctor)                                                              \
    X(MethodAs, ".ctor", static_cast<void (List::*)()>(&List::ctor))                               \
    X(MethodAs, ".ctor", static_cast<void (List::*)(int32_t)>(&List::ctor))                        \
    X(Methods, get_Count, get_Capacity, set_Capacity, get_Item, set_Item, Add, Insert, RemoveAt,   \
      Remove, RemoveAll, IndexOf, Contains, Clear, ToArray, Sort)

template <typename T>
class List : public Object
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(List, Object, "mscorlib", "System.Collections.Generic",
                                             "List`1", GENERIC_LIST_MEMBERS)

    static void cctor() { _emptyArray = ArrayOf<T>::New(0); }

    void ctor() { _items = _emptyArray; }
    void ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRangeException();
        _items = capacity == 0 ? _emptyArray : ArrayOf<T>::New(capacity);
    }

    int32_t get_Count() const { return _size; }
    int32_t get_Capacity() const { return _items->get_Length(); }
    // Below the count raises System.ArgumentOutOfRangeException.
    void set_Capacity(int32_t value)
    {
        if (value < _size)
            ThrowArgumentOutOfRangeException();
        if (value == _items->get_Length())
            return;
        ArrayOf<T>* items = value > 0 ? ArrayOf<T>::New(value) : _emptyArray;
        std::memcpy(static_cast<void*>(items->Data()), _items->Data(),
                    sizeof(T) * static_cast<size_t>(_size));
        _items = items;
    }

    T get_Item(int32_t index)
    {
        CheckIndex(index, _size);
        return _items->Data()[index];
    }
    void set_Item(int32_t index, T item)
    {
        CheckIndex(index, _size);
        _items->Data()[index] = item;
        ++_version;
    }

    [[gnu::always_inline]] void Add(T item)
    {
        if (_size == _items->get_Length())
            Grow(_size + 1);
        _items->Data()[_size++] = item;
        ++_version;
    }

    // For C++ callers that fill several items at once: room for count more
    // at the end, which count as added; the caller writes them. The list
    // grows as for an Add, or to the count needed when that is more. A
    // negative count, or one that takes the size past the largest int, raises
    // System.ArgumentOutOfRangeException and changes nothing.
    T* Append(int32_t count)
    {
        if (count < 0 || count > INT32_MAX - _size)
            ThrowArgumentOutOfRangeException();
        if (_size + count > _items->get_Length())
            Grow(_size + count);
        T* added = _items->Data() + _size;
        _size += count;
        if (count > 0)
            ++_version;
        return added;
    }

    void Insert(int32_t index, T item)
    {
        CheckIndex(index, _size + 1);
        if (_size == _items->get_Length())
            Grow(_size + 1);
        T* data = _items->Data();
        std::memmove(static_cast<void*>(data + index + 1), data + index,
                     sizeof(T) * static_cast<size_t>(_size - index));
        data[index] = item;
        ++_size;
        ++_version;
    }

    void RemoveAt(int32_t index)
    {
        CheckIndex(index, _size);
        T* data = _items->Data();
        --_size;
        // Pools take their last item: nothing moves then.
        if (index < _size)
            std::memmove(static_cast<void*>(data + index), data + index + 1,
                         sizeof(T) * static_cast<size_t>(_size - index));
        data[_size] = T();  // the freed slot keeps nothing alive
        ++_version;
    }

    bool Remove(T item)
    {
        int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }

    // Removes every item the predicate holds for, keeping the order of the
    // rest; answers how many went. A null predicate raises
    // System.ArgumentNullException.
    int32_t RemoveAll(Predicate<T>* match)
    {
        if (match == nullptr)
            ThrowArgumentNullException("match");
        T* data = _items->Data();
        int32_t kept = 0;
        for (int32_t i = 0; i < _size; ++i)
            if (!match->Invoke(data[i]))
                data[kept++] = data[i];
        const int32_t removed = _size - kept;
        for (int32_t i = kept; i < _size; ++i)
            data[i] = T();  // the freed slots keep nothing alive
        _size = kept;
        if (removed > 0)
            ++_version;
        return removed;
    }

    int32_t IndexOf(T item)
    {
        const T* data = _items->Data();
        for (int32_t i = 0; i < _size; ++i)
            if (ItemEquals(data[i], item))
                return i;
        return -1;
    }
    bool Contains(T item) { return IndexOf(item) >= 0; }

    void Clear()
    {
        // Pooled lists are cleared at every use and mostly hold a few items:
        // those are stored over one by one, without a call.
        T* data = _items->Data();
        if (_size <= kClearedInPlace)
            for (int32_t i = 0; i < kClearedInPlace && i < _size; ++i)
                data[i] = T();
        else
            std::memset(static_cast<void*>(data), 0, sizeof(T) * static_cast<size_t>(_size));
        _size = 0;
        ++_version;
    }

    // A stable merge sort. Whatever the comparison answers, it reads nothing
    // outside the list and ends; the items are written back only once sorted,
    // so a comparison that throws leaves the list as it was. A null
    // comparison raises System.ArgumentNullException.
    void Sort(Comparison<T>* comparison)
    {
        if (comparison == nullptr)
            ThrowArgumentNullException("comparison");
        if (_size < 2)
            return;
        ArrayOf<T>* from = ToArray();
        ArrayOf<T>* to = ArrayOf<T>::New(_size);
        for (int32_t width = 1; width < _size; width *= 2)
        {
            for (int32_t low = 0; low < _size; low += 2 * width)
            {
                int32_t middle = std::min(low + width, _size);
                int32_t high = std::min(low + 2 * width, _size);
                int32_t a = low, b = middle, out = low;
                while (a < middle && b < high)
                    to->Data()[out++] = comparison->Invoke(from->Data()[b], from->Data()[a]) < 0
                                            ? from->Data()[b++]
                                            : from->Data()[a++];
                while (a < middle)
                    to->Data()[out++] = from->Data()[a++];
                while (b < high)
                    to->Data()[out++] = from->Data()[b++];
            }
            std::swap(from, to);
        }
        std::memcpy(static_cast<void*>(_items->Data()), from->Data(),
                    sizeof(T) * static_cast<size_t>(_size));
        ++_version;
    }

    ArrayOf<T>* ToArray()
    {
        ArrayOf<T>* array = ArrayOf<T>::New(_size);
        std::memcpy(static_cast<void*>(array->Data()), _items->Data(),
                    sizeof(T) * static_cast<size_t>(_size));
        return array;
    }

    TAVIX_MANAGED_MEMBERS(GENERIC_LIST_MEMBERS)

private:
    static constexpr int32_t kClearedInPlace = 4;

    static void CheckIndex(int32_t index, int32_t limit)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(limit))
            ThrowArgumentOutOfRangeException();
    }

    // Out of line, so that Add stays small enough to inline.
    [[gnu::noinline]] void Grow(int32_t minimum)
    {
        int32_t capacity = _items->get_Length() == 0 ? 4 : _items->get_Length() * 2;
        if (capacity < minimum)
            capacity = minimum;
        ArrayOf<T>* items = ArrayOf<T>::New(capacity);
        std::memcpy(static_cast<void*>(items->Data()), _items->Data(),
                    sizeof(T) * static_cast<size_t>(_size));
        _items = items;
    }

    static bool ItemEquals(const T& a, const T& b)
    {
        if constexpr (std::is_pointer_v<T>)
        {
            System::Object* x = ObjectOf(a);
            System::Object* y = ObjectOf(b);
            return x == y || (x != nullptr && x->Equals(y));
        }
        else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
            return a == b;
        else
            return std::memcmp(&a, &b, sizeof(T)) == 0;
    }
};
}  // namespace Collections::Generic
}  // namespace System
