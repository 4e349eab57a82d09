/*
 * Both stacks keep an array, a size and a version, and pass the first two to shared static helpers
 * that do the work. The helpers take the array or the size by reference where they change it, and
 * the stack then raises its own version. The top item sits at size - 1. No array exists until the
 * first push, so a size of 0 may go with a null array, and the helpers test for that before they
 * touch it.
 */
#pragma once
// System.Collections.Generic.Stack<T> and the non-generic
// System.Collections.Stack of object references: last in, first out, over an
// array that doubles when full. Popping or peeking an empty stack raises
// System.InvalidOperationException.

#include <cstring>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
[[noreturn]] void ThrowEmptyStackException();

// The operations both stacks share, on their array and size fields.
template <typename T>
struct StackStorage
{
    static void Push(ArrayOf<T>*& array, int32_t& size, const T& item)
    {
        // The null test comes first, since a stack that was never pushed to has no array to ask
        // for a length.
        if (array == nullptr || size == array->get_Length())
            Grow(array, size);
        array->Data()[size++] = item;
    }
    // Out of line: pushes mostly find room, and stay small enough to inline.
    [[gnu::noinline]] static void Grow(ArrayOf<T>*& array, int32_t size)
    {
        // Grow runs when the array is missing or full, so size stands for the old capacity: 0
        // gives 16, 16 gives 32, 32 gives 64.
        int32_t capacity = size == 0 ? 16 : size * 2;
        ArrayOf<T>* grown = ArrayOf<T>::New(capacity);
        // With a size of 0 there is nothing to copy, and the old array may be null.
        if (size > 0)
            std::memcpy(static_cast<void*>(grown->Data()), array->Data(),
                        sizeof(T) * static_cast<size_t>(size));
        array = grown;
    }
    static T Peek(ArrayOf<T>* array, int32_t size)
    {
        // This test also covers the null array of a stack that was never pushed to.
        if (size == 0)
            ThrowEmptyStackException();
        return array->Data()[size - 1];
    }
    static T Pop(ArrayOf<T>* array, int32_t& size)
    {
        // Peek raises on an empty stack before the size is lowered, so a failed Pop changes
        // nothing.
        T item = Peek(array, size);
        array->Data()[--size] = T();  // the freed slot keeps nothing alive
        return item;
    }
    static void Clear(ArrayOf<T>* array, int32_t& size)
    {
        // Just the used slots are zeroed, as Pop has already reset those above them. The array
        // itself is kept, so later pushes reuse its capacity.
        if (size > 0)
            std::memset(static_cast<void*>(array->Data()), 0,
                        sizeof(T) * static_cast<size_t>(size));
        size = 0;
    }
};

// The fields and methods both stacks register, over an array of Item.
#define STACK_STORAGE_MEMBERS(X, Item)                                                             \
    X(Field, ArrayOf<Item>*, _array, kScriptingFieldPrivate)                                       \
    X(Field, int32_t, _size, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, _version, kScriptingFieldPrivate)                                            \
    X(Constructor)                                                                                 \
    X(Methods, get_Count, Push, Pop, Peek, Clear)

namespace Collections
{
// The Flags entry is the one difference from the generic stack's list apart from the item type and
// generic argument: this stack is marked serializable, the generic one is not.
#define COLLECTIONS_STACK_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSerializable) STACK_STORAGE_MEMBERS(X, Object*)

class Stack : public Object
{
    TAVIX_MANAGED_CLASS(Stack, Object)

    void ctor() {}

    int32_t get_Count() const { return _size; }
    void Push(Object* item)
    {
        StackStorage<Object*>::Push(_array, _size, item);
        ++_version;
    }
    Object* Pop()
    {
        Object* item = StackStorage<Object*>::Pop(_array, _size);
        // Reached only when an item was popped; on an empty stack the helper throws and the
        // version stays as it was.
        ++_version;
        return item;
    }
    Object* Peek() { return StackStorage<Object*>::Peek(_array, _size); }
    void Clear()
    {
        StackStorage<Object*>::Clear(_array, _size);
        // The version rises even if the stack was already empty.
        ++_version;
    }

    TAVIX_MANAGED_MEMBERS(COLLECTIONS_STACK_MEMBERS)
};

namespace Generic
{
#define GENERIC_STACK_MEMBERS(X)                                                                   \
    X(GenericArgument, ScriptingClassOfType<T>) STACK_STORAGE_MEMBERS(X, T)

template <typename T>
class Stack : public Object
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(Stack, Object, "mscorlib",
                                             "System.Collections.Generic", "Stack`1",
                                             GENERIC_STACK_MEMBERS)

    void ctor() {}

    int32_t get_Count() const { return _size; }
    void Push(T item)
    {
        StackStorage<T>::Push(_array, _size, item);
        ++_version;
    }
    T Pop()
    {
        T item = StackStorage<T>::Pop(_array, _size);
        ++_version;
        return item;
    }
    T Peek() { return StackStorage<T>::Peek(_array, _size); }
    void Clear()
    {
        StackStorage<T>::Clear(_array, _size);
        ++_version;
    }

    TAVIX_MANAGED_MEMBERS(GENERIC_STACK_MEMBERS)
};
}  // namespace Generic
}  // namespace Collections
}  // namespace System
