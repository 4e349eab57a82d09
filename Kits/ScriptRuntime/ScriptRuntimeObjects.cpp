// Making objects: plain objects, boxes, strings and arrays on the collected heap.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"
#include "Kits/ScriptRuntime/ScriptRuntimeObjectBlock.h"

namespace
{
constexpr int64_t kMaximumArrayBytes = int64_t(1) << 40;

[[noreturn]] void ThrowOutOfMemory()
{
    // Without memory no exception object can be made either.
    ErrorStringGravest("The script heap is out of memory");
    __builtin_trap();
}

void* AllocateObjectMemory(ScriptingClass* klass, size_t size)
{
    // Arrays and strings take a byte more, so that a pointer just past their
    // last element (an end iterator) still keeps them alive. Nothing points
    // past a plain object's or a box's last field: they fill their granules.
    if ((klass->flags & (kScriptingClassArray | kScriptingClassString)) != 0)
        ++size;
    void* memory = ScriptGCAllocate(size, (klass->flags & kScriptingClassHasReferences) == 0);
    if (memory == nullptr)
        ThrowOutOfMemory();
    ScriptInitializeObjectMemory(klass, memory);
    return memory;
}
}  // namespace

void ScriptInitializeObjectMemory(ScriptingClass* klass, void* memory)
{
    for (int32_t i = 0; i < klass->vtableCount; ++i)
        std::memcpy(static_cast<char*>(memory) + klass->vtables[i].offset,
                    &klass->vtables[i].vtable, sizeof(void*));
    if ((klass->flags & kScriptingClassHasFinalizer) != 0)
        ScriptGCRegisterFinalizer(memory);
}

namespace
{
System::Object* NewObjectGeneral(ScriptingClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    if (klass->initState.load(std::memory_order_acquire) != kScriptingClassInitDone)
        ScriptRuntimeRunClassInitializer(klass);
    if (klass->vtableCount == 0 ||
        (klass->typeFlags & (kScriptingTypeAbstract | kScriptingTypeInterface)) != 0 ||
        (klass->flags & (kScriptingClassArray | kScriptingClassString)) != 0)
        return nullptr;
    const auto size = static_cast<size_t>(klass->instanceSize);
    void* memory = AllocateObjectMemory(klass, size);
    // A class initializer that makes objects of its own class runs before the
    // class counts as initialized: those keep this path.
    if (klass->vtableCount == 1 && klass->vtables[0].offset == 0 &&
        (klass->flags & kScriptingClassHasFinalizer) == 0 && size <= kScriptGCCachedBytes &&
        klass->initState.load(std::memory_order_acquire) == kScriptingClassInitDone)
    {
        const bool pointerFree = (klass->flags & kScriptingClassHasReferences) == 0;
        klass->newObjectList.store(
            1 + ScriptGCListIndex(pointerFree ? kScriptGCPointerFree : kScriptGCReferences, size),
            std::memory_order_release);
    }
    return static_cast<System::Object*>(memory);
}
}  // namespace

void* ScriptRuntimeAllocateScanned(size_t size)
{
    void* memory = ScriptGCAllocate(size, false);
    if (memory == nullptr)
        ThrowOutOfMemory();
    return memory;
}

System::Object* ScriptRuntimeNewObject(ScriptingClass* klass)
{
    // The first vtable word, written over the free list's link, makes the object.
    if (klass != nullptr)
        if (const int32_t list = klass->newObjectList.load(std::memory_order_acquire); list != 0)
            if (void* memory = ScriptGCTakeCached(list - 1))
            {
                std::memcpy(memory, &klass->vtables[0].vtable, sizeof(void*));
                return static_cast<System::Object*>(memory);
            }
    return NewObjectGeneral(klass);
}

bool ScriptRuntimeNewObjectBlock(ScriptingClass* klass, int32_t count, System::Object** objects)
{
    if (klass == nullptr || count < 1)
        return false;
    if (klass->initState.load(std::memory_order_acquire) != kScriptingClassInitDone)
        ScriptRuntimeRunClassInitializer(klass);
    if (klass->vtableCount == 0 ||
        (klass->typeFlags & (kScriptingTypeAbstract | kScriptingTypeInterface)) != 0 ||
        (klass->flags &
         (kScriptingClassArray | kScriptingClassString | kScriptingClassHasFinalizer)) != 0)
        return false;
    const size_t stride = (static_cast<size_t>(klass->instanceSize) + 15) & ~size_t(15);
    if (stride * static_cast<size_t>(count) > size_t(kMaximumArrayBytes))
        ThrowOutOfMemory();
    // One collected object to the collector: every reference into it (interior
    // pointers count) keeps the whole block, and it is scanned whole unless the
    // class holds no references.
    auto* block = static_cast<char*>(ScriptGCAllocate(
        stride * static_cast<size_t>(count), (klass->flags & kScriptingClassHasReferences) == 0));
    if (block == nullptr)
        ThrowOutOfMemory();
    for (int32_t i = 0; i < count; ++i)
    {
        char* memory = block + stride * static_cast<size_t>(i);
        ScriptInitializeObjectMemory(klass, memory);
        objects[i] = reinterpret_cast<System::Object*>(memory);
    }
    return true;
}

System::Object* ScriptRuntimeBox(ScriptingClass* valueClass, const void* data)
{
    if (valueClass == nullptr || (valueClass->flags & kScriptingClassValueType) == 0 ||
        valueClass->vtableCount == 0)
        return nullptr;
    void* memory = AllocateObjectMemory(valueClass, static_cast<size_t>(valueClass->instanceSize));
    std::memcpy(static_cast<char*>(memory) + kScriptingObjectHeaderSize, data,
                static_cast<size_t>(valueClass->valueSize));
    return static_cast<System::Object*>(memory);
}

System::Array* ScriptRuntimeNewMultiArray(ScriptingClass* elementClass, const int32_t* lengths,
                                          int32_t rank)
{
    if (rank < 2)
        return nullptr;
    int64_t count = 1;
    for (int32_t i = 0; i < rank; ++i)
    {
        if (lengths[i] < 0)
            return nullptr;
        count *= lengths[i];
        if (count > INT32_MAX)
            ThrowOutOfMemory();
    }
    ScriptingClass* klass = ScriptRuntimeArrayClassGet(elementClass, rank);
    if (klass == nullptr)
        return nullptr;
    constexpr int64_t kAlign = alignof(ScriptingArrayBounds);
    int64_t boundsOffset =
        (kScriptingArrayDataOffset + count * klass->elementSize + kAlign - 1) / kAlign * kAlign;
    int64_t bytes = boundsOffset + rank * int64_t(sizeof(ScriptingArrayBounds));
    if (bytes > kMaximumArrayBytes)
        ThrowOutOfMemory();
    auto* array =
        static_cast<System::Array*>(AllocateObjectMemory(klass, static_cast<size_t>(bytes)));
    auto* bounds =
        reinterpret_cast<ScriptingArrayBounds*>(reinterpret_cast<char*>(array) + boundsOffset);
    for (int32_t i = 0; i < rank; ++i)
        bounds[i] = {static_cast<uintptr_t>(lengths[i]), 0};
    *ScriptArrayBounds(array) = bounds;
    *ScriptArrayLengthWord(array) = static_cast<uintptr_t>(count);
    return array;
}

System::String* ScriptRuntimeNewString(int32_t length)
{
    if (length < 0)
        return nullptr;
    ScriptingClass* klass = g_ScriptingBuiltinClasses[kScriptingBuiltinString];
    size_t size =
        static_cast<size_t>(kScriptingStringCharsOffset) + 2 * (static_cast<size_t>(length) + 1);
    auto* string =
        static_cast<System::String*>(AllocateObjectMemory(klass, (size + 7) & ~size_t(7)));
    *ScriptStringLength(string) = length;
    return string;
}

System::String* ScriptRuntimeNewStringUTF16(const char16_t* text, int32_t length)
{
    System::String* string = ScriptRuntimeNewString(length);
    if (string != nullptr && length > 0)
        std::memcpy(ScriptStringChars(string), text,
                    sizeof(char16_t) * static_cast<size_t>(length));
    return string;
}

System::Array* ScriptRuntimeNewArray(ScriptingClass* elementClass, int64_t length)
{
    if (length < 0 || length > INT32_MAX)
        return nullptr;
    ScriptingClass* klass = ScriptRuntimeArrayClassGet(elementClass, 1);
    if (klass == nullptr)
        return nullptr;
    int64_t bytes = kScriptingArrayDataOffset + length * klass->elementSize;
    if (bytes > kMaximumArrayBytes)
        ThrowOutOfMemory();
    auto* array =
        static_cast<System::Array*>(AllocateObjectMemory(klass, static_cast<size_t>(bytes)));
    *ScriptArrayLengthWord(array) = static_cast<uintptr_t>(length);
    return array;
}
