// The liveness pass: which objects of a class the scripts still reach, from the
// static fields or from given roots, following the references that the
// registered fields, array elements and boxes hold. Each object is reported
// once per pass. The pass keeps its visited set and its work stack in
// uncollectable memory, so nothing it has seen is collected while it runs.

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Threads/Mutex.h"
#include "Kits/ScriptRuntime/ScriptRuntimeInternal.h"

// Begin makes the state, FromStatics and FromRoot may then run on it in any number and order, and
// End frees it. Both fill the stack through Visit, which lets an object in only if MarkVisited had
// not seen it, and then call Walk. Walk pops objects, gathers those of the filter class into the
// batch and visits what they refer to until the stack is empty. The stack and batch are empty
// again after each walk, while the visited set carries over to the next one.
struct ScriptingLivenessState
{
    ScriptingClass* filter;
    int32_t maximumCount;
    ScriptingLivenessCallback callback;
    void* userData;

    uintptr_t* visited;  // open addressing, 0 = empty
    uint64_t visitedMask;
    uint64_t visitedCount;

    System::Object** stack;
    size_t stackSize;
    size_t stackCapacity;

    System::Object** batch;
    int32_t batchCount;
};

namespace
{
// The multiplication binds tighter than the last shift, so the product is what moves down by 17,
// bringing its better mixed upper bits to where the mask picks the bucket.
uint64_t Hash(uintptr_t address)
{
    return (address >> 4) * 0x9E3779B97F4A7C15ull >> 17;
}

// The visited table is probed without being cleared first, so this memory has to arrive zeroed.
void** AllocateTable(size_t count)
{
    return static_cast<void**>(ScriptGCAllocateUncollectable(sizeof(void*) * count));
}

// Adds the object to the visited set; false when it was there.
bool MarkVisited(ScriptingLivenessState* state, System::Object* object)
{
    // Keeps the table at most half full: with 1024 buckets, 512 entries fit and the next call
    // doubles the table to 2048.
    if ((state->visitedCount + 1) * 2 > state->visitedMask + 1)
    {
        uint64_t buckets = (state->visitedMask + 1) * 2;
        auto* visited = reinterpret_cast<uintptr_t*>(AllocateTable(buckets));
        for (uint64_t i = 0; i <= state->visitedMask; ++i)
            if (uintptr_t old = state->visited[i])
            {
                // A bucket depends on the mask, so each key is placed anew. The old keys are
                // distinct, so only an empty slot is looked for.
                uint64_t j = Hash(old) & (buckets - 1);
                while (visited[j] != 0)
                    j = (j + 1) & (buckets - 1);
                visited[j] = old;
            }
        ScriptGCFree(state->visited);
        state->visited = visited;
        state->visitedMask = buckets - 1;
    }
    uintptr_t key = reinterpret_cast<uintptr_t>(object);
    // Linear probing that wraps at the end of the table; it stops because at least half of the
    // slots are empty.
    for (uint64_t i = Hash(key) & state->visitedMask;; i = (i + 1) & state->visitedMask)
    {
        if (state->visited[i] == key)
            return false;
        if (state->visited[i] == 0)
        {
            state->visited[i] = key;
            ++state->visitedCount;
            return true;
        }
    }
}

// A reference found in a field, element or static: to be walked once.
void Visit(ScriptingLivenessState* state, const void* reference)
{
    System::Object* object = ScriptingObjectStart(reference);
    if (object == nullptr || !MarkVisited(state, object))
        return;
    if (state->stackSize == state->stackCapacity)
    {
        size_t capacity = state->stackCapacity * 2;
        auto** stack = reinterpret_cast<System::Object**>(AllocateTable(capacity));
        std::memcpy(stack, state->stack, sizeof(void*) * state->stackSize);
        ScriptGCFree(state->stack);
        state->stack = stack;
        state->stackCapacity = capacity;
    }
    // The object was marked before it is pushed, so cycles and shared references cannot bring it
    // onto the stack twice.
    state->stack[state->stackSize++] = object;
}

void VisitAt(ScriptingLivenessState* state, const char* address)
{
    const void* reference;
    std::memcpy(&reference, address, sizeof reference);
    Visit(state, reference);
}

// The offsets count from the value's data, without an object header, so a caller with a boxed
// value must step over the header first.
void VisitValue(ScriptingLivenessState* state, const ScriptingClass* valueClass, const char* data)
{
    for (int32_t r = 0; r < valueClass->referenceOffsetCount; ++r)
        VisitAt(state, data + valueClass->referenceOffsets[r]);
}

void Flush(ScriptingLivenessState* state)
{
    if (state->batchCount == 0)
        return;
    // The callback gets the state's own buffer, which later objects overwrite: it must copy what
    // it wants to keep.
    state->callback(state->batch, state->batchCount, state->userData);
    state->batchCount = 0;
}

void Walk(ScriptingLivenessState* state)
{
    // An explicit stack instead of recursion, so a long linked list cannot exhaust the native
    // stack.
    while (state->stackSize != 0)
    {
        System::Object* object = state->stack[--state->stackSize];
        const ScriptingClass* klass = ScriptClassOf(object);
        if (klass == nullptr)
            continue;
        // The filter decides only what is reported; the references of other objects are followed
        // all the same.
        if (ScriptRuntimeClassIsSubclassOf(klass, state->filter))
        {
            state->batch[state->batchCount++] = object;
            // With a maximum of 3, seven matching objects arrive as batches of 3, 3 and 1, the
            // last from the Flush after the loop.
            if (state->batchCount == state->maximumCount)
                Flush(state);
        }
        const char* base = reinterpret_cast<const char*>(object);
        if ((klass->flags & kScriptingClassArray) != 0)
        {
            if ((klass->flags & kScriptingClassHasReferences) == 0)
                continue;
            const auto* array = reinterpret_cast<const System::Array*>(object);
            const ScriptingClass* element = klass->elementClass;
            const char* data = ScriptArrayData(array);
            bool valueElements = (element->flags & kScriptingClassValueType) != 0;
            const int32_t length = ScriptArrayLength(array);
            for (int32_t i = 0; i < length; ++i)
            {
                // The index is widened before multiplying, so the offset of a large array does not
                // overflow 32 bits. Element 2 of size 24 lies 48 bytes into the data.
                const char* slot = data + static_cast<size_t>(i) * klass->elementSize;
                if (valueElements)
                    VisitValue(state, element, slot);
                else
                    VisitAt(state, slot);
            }
        }
        else if ((klass->flags & kScriptingClassValueType) != 0)
            VisitValue(state, klass, base + kScriptingObjectHeaderSize);
        else
            for (int32_t r = 0; r < klass->referenceOffsetCount; ++r)
                VisitAt(state, base + klass->referenceOffsets[r]);
    }
    Flush(state);
}
}  // namespace

ScriptingLivenessState* ScriptRuntimeLivenessBegin(ScriptingClass* filter, int32_t maximumCount,
                                                   ScriptingLivenessCallback callback,
                                                   void* userData)
{
    auto* state = TAVIX_NEW(ScriptingLivenessState, kMemScriptingNativeRuntime)();
    state->filter = filter;
    // Walk stores an object before it compares the count, so the batch needs room for at least
    // one.
    state->maximumCount = maximumCount > 0 ? maximumCount : 1;
    state->callback = callback;
    state->userData = userData;
    // The bucket count must stay a power of two, since the mask replaces a modulo.
    state->visitedMask = 1023;
    state->visited = reinterpret_cast<uintptr_t*>(AllocateTable(state->visitedMask + 1));
    state->stackCapacity = 256;
    state->stack = reinterpret_cast<System::Object**>(AllocateTable(state->stackCapacity));
    state->batch =
        reinterpret_cast<System::Object**>(AllocateTable(static_cast<size_t>(state->maximumCount)));
    return state;
}

void ScriptRuntimeLivenessFromStatics(ScriptingLivenessState* state)
{
    {
        // The lock covers only the scan of the classes; it is released before Walk, so the
        // callback does not run under it.
        Mutex::AutoLock lock(ScriptRuntimeLock());
        for (int32_t c = 0; c < ScriptRuntimeClassCount(); ++c)
        {
            const ScriptingClass* klass = ScriptRuntimeClassAt(c);
            for (int32_t i = 0; i < klass->fieldCount; ++i)
            {
                const ScriptingField& field = klass->fields[i];
                if ((field.flags & kScriptingFieldStatic) == 0 || field.staticData == nullptr)
                    continue;
                const ScriptingClass* type = field.type->klass;
                // A static of a value type is stored as bare data, so no header is skipped here.
                if ((type->flags & kScriptingClassValueType) != 0)
                    VisitValue(state, type, static_cast<const char*>(field.staticData));
                else
                    VisitAt(state, static_cast<const char*>(field.staticData));
            }
        }
    }
    Walk(state);
}

// Objects that an earlier root or the statics already reached are not reported again: if two roots
// share an object, only the first call delivers it.
void ScriptRuntimeLivenessFromRoot(System::Object* root, ScriptingLivenessState* state)
{
    Visit(state, root);
    Walk(state);
}

void ScriptRuntimeLivenessEnd(ScriptingLivenessState* state)
{
    if (state == nullptr)
        return;
    ScriptGCFree(state->visited);
    ScriptGCFree(state->stack);
    ScriptGCFree(state->batch);
    TAVIX_DELETE(state, kMemScriptingNativeRuntime);
}
