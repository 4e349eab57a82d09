#pragma once
// Array and list fields of scripts. The backends see either as a view (the
// managed array and the count of elements in use) through an accessor that
// finds the array in the field and stores a changed view back. Element
// handlers stream a native vector (TempVector) and convert it from or into
// the view; only arrays of serializable classes and structs are streamed in
// place.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ScriptFields/SerializationCommands.h"
#include "Runtime/Scripting/Scripting.h"

struct ScriptArrayView
{
    ScriptingArrayPtr array;
    int32_t count;  // -1: no array
};

// The native side of an array during one handler call, in the thread's
// temporary memory.
template <class T>
using TempVector = std::vector<T, stl_allocator<T, kMemTempAlloc, 16>>;

class ScriptArrayFieldAccessor
{
public:
    // For a list field the holder is the list the field holds, or a new one made
    // with its parameterless constructor (stored into the field by StoreView).
    void Open(const CommandTarget& target, ScriptingFieldPtr field);
    ScriptArrayView GetView() const;
    void StoreView(const ScriptArrayView& view);
    ScriptingClassPtr GetElementClass() const { return m_ElementClass; }

private:
    uint8_t* ArraySlot() const;

    ScriptingFieldPtr m_Field = nullptr;  // holds the array: the field, or a list's items
    CommandTarget m_Holder{true, nullptr, nullptr};
    bool m_IsArray = false;
    ScriptingClassPtr m_ElementClass = nullptr;
    ScriptingFieldPtr m_ListField = nullptr;
    CommandTarget m_ListOwner{true, nullptr, nullptr};
};

// The array command of every backend: opens the accessor, hands the view to
// the element handler, stores it back as the backend asks.
enum class ArrayStoreBack
{
    kWhenRead,         // the read backends: whenever the handler left an array
    kNever,            // write and type-tree generation
    kWhenWritingBack,  // the remap: only when it stores its results back
};
// Whether the reference remap behind the transfer stores its results back.
bool IsRemapWritingBack(const void* transfer);
template <bool kMakeEmptyArray, ArrayStoreBack kStoreBack>
void RunArrayFieldCommand(const SerializationCommandPayload& payload, CommandRunContext& context);

// Address of element i of the array whose elements take elementSize bytes.
uint8_t* ScriptArrayElement(ScriptingArrayPtr array, int32_t elementSize, int32_t index);

// Gives the view an array of exactly count elements: the one it has when its
// count is that already, else a new one (its elements zero).
void FitScriptArrayView(ScriptArrayView& view, int32_t count, ScriptingClassPtr elementClass);
// The reference held in a field or array slot, and its replacement.
ScriptingObjectPtr ReadReferenceSlot(const uint8_t* slot);
void WriteReferenceSlot(uint8_t* slot, const void* object);

// Conversions between views and native vectors.
// Plain values: count elements of elementSize bytes each, copied as bytes.
void ValuesToScriptArray(const uint8_t* values, int32_t count, int32_t elementSize,
                         ScriptArrayView& view, ScriptingClassPtr elementClass);
void ScriptArrayToValues(const ScriptArrayView& view, int32_t elementSize,
                         TempVector<uint8_t>& values);
// Strings: UTF-8, cut at the first zero byte.
void VectorToScriptArray(const TempVector<TempString>& strings, ScriptArrayView& view,
                         ScriptingClassPtr elementClass);
void ScriptArrayToVector(const ScriptArrayView& view, TempVector<TempString>& strings);
// Object references: instance IDs; an ID whose object is missing or not of
// the element class gives null.
void InstanceIDsToScriptArray(const TempVector<int32_t>& instanceIDs, ScriptArrayView& view,
                              ScriptingClassPtr elementClass, uint32_t options);
void ScriptArrayToInstanceIDs(const ScriptArrayView& view, TempVector<int32_t>& instanceIDs);

// The managed object of the instance ID when it is of the class (or derived);
// null otherwise.
ScriptingObjectPtr ScriptingObjectOfClassFromInstanceID(int32_t instanceID, ScriptingClassPtr klass,
                                                        uint32_t options);
// The managed string of the text up to its first zero byte.
ScriptingStringPtr NewScriptStringUpToZero(const char* text, size_t length);
// The UTF-8 of a managed string up to its first zero byte (null: empty).
void ScriptingStringToTempString(ScriptingStringPtr string, TempString& text);

template <bool kMakeEmptyArray, ArrayStoreBack kStoreBack>
void RunArrayFieldCommand(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    ScriptArrayFieldAccessor accessor;
    accessor.Open(context.target, payload.descriptor.field);
    ScriptArrayView view{nullptr, -1};
    if (context.target.instance != nullptr)
        view = accessor.GetView();
    if (kMakeEmptyArray && view.count == -1)
        view = ScriptArrayView{ScriptingArrayNew(payload.descriptor.valueClass, 0, 0), 0};
    ArrayRunContext arrayContext{context, &view};
    payload.array.elementHandler(payload, arrayContext);
    bool store =
        kStoreBack == ArrayStoreBack::kWhenRead ||
        (kStoreBack == ArrayStoreBack::kWhenWritingBack && IsRemapWritingBack(context.transfer));
    if (store && view.count != -1)
        accessor.StoreView(view);
}
