// The script-field handlers of the type-tree-matched read: each field is looked
// up by name in the stored tree and read at its stored position, converted
// when it was stored as another type, or left as it is when it was not
// stored. Arrays are read into a native vector first and reach the field only
// when they were stored.

#include <cstdint>

#include "Runtime/ScriptFields/ScriptArrays.h"
#include "Runtime/ScriptFields/ScriptBuiltinValues.h"
#include "Runtime/ScriptFields/ScriptFieldValueForms.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
using FieldMatch = TypeTreeReadTransfer::FieldMatch;

TypeTreeReadTransfer& TransferOf(CommandRunContext& context)
{
    return *static_cast<TypeTreeReadTransfer*>(context.transfer);
}

// Numbers and strings must be stored as their own type (else they are
// converted); every other value takes whatever is stored under its name and
// reads its parts by name.
template <class Value>
constexpr bool kMatchesStoredTypeName =
    std::is_arithmetic_v<Value> || std::is_same_v<Value, TempString>;

// Reads one value: the field or element name in the open field.
template <class Value>
void ReadValue(TypeTreeReadTransfer& transfer, Value& value, const char* name)
{
    if constexpr (kMatchesStoredTypeName<Value> || std::is_same_v<Value, PPtr<Object>>)
        transfer.Transfer(value, name);
    else if constexpr (std::is_same_v<Value, ScriptColor32>)
        TransferColor32(transfer, value.color, name, Color32Field::kScriptColor32);
    else
    {
        auto&& form = FormOf(value);
        ConversionFunction convert;
        FieldMatch match = transfer.BeginField(name, form.GetTypeString(), &convert, true);
        if (match == TypeTreeReadTransfer::kNotStored)
            return;
        if (match == TypeTreeReadTransfer::kStoredOtherType)
        {
            if (convert != nullptr)
                convert(&value, transfer);
        }
        else
            form.Transfer(transfer);
        transfer.EndField();
    }
}

// The stored "Array" of the open field into the vector, sized to the stored
// count; elements that are not stored keep their default.
template <class Value>
void ReadValueVector(TypeTreeReadTransfer& transfer, TempVector<Value>& values)
{
    int32_t count = int32_t(values.size());
    if (!transfer.BeginArray("Array", "Array", count))
        return;
    TempVector<Value> sized(static_cast<size_t>(uint32_t(count)));
    values.swap(sized);
    for (Value& value : values)
        ReadValue(transfer, value, "data");
    transfer.EndArray();
}

// Managed values whose bytes are the engine value's.
template <class Value>
constexpr bool kIsPlainValue =
    !std::is_same_v<Value, TempString> && !std::is_same_v<Value, PPtr<Object>> &&
    !std::is_same_v<Value, AnimationCurve> && !std::is_same_v<Value, Gradient> &&
    !std::is_same_v<Value, ::RectOffset> && !std::is_same_v<Value, GUIStyleValue>;

template <class Value>
struct TypeTreeReadHandlers
{
    static void Field(const SerializationCommandPayload& payload, CommandRunContext& context)
    {
        TypeTreeReadTransfer& transfer = TransferOf(context);
        const ScriptFieldDescriptor& descriptor = payload.descriptor;
        uint8_t* address = context.target.FieldAddress(descriptor.offset);
        if constexpr (kIsPlainValue<Value>)
        {
            ReadValue(transfer, *reinterpret_cast<Value*>(address), descriptor.fieldName);
            if constexpr (std::is_same_v<Value, uint8_t>)
                KeepStoredBools(descriptor.metaFlags, address, 1);
            return;
        }
        else
        {
            Value value{};
            ReadValue(transfer, value, descriptor.fieldName);
            if (!transfer.DidReadLastField())
                return;  // not stored: the field keeps its value
            if constexpr (std::is_same_v<Value, TempString>)
                WriteReferenceSlot(address, NewScriptStringUpToZero(value.data(), value.size()));
            else if constexpr (std::is_same_v<Value, PPtr<Object>>)
                WriteReferenceSlot(address, ScriptingObjectOfClassFromInstanceID(
                                                value.GetInstanceID(), descriptor.valueClass,
                                                transfer.GetOptions()));
            else
            {
                CopyToScriptWrapper(descriptor.valueClass, value, address);
                if constexpr (std::is_same_v<Value, GUIStyleValue>)
                    CallGUIStyleAfterDeserialize(ReadReferenceSlot(address));
            }
        }
    }

    static void Array(const SerializationCommandPayload& payload, ArrayRunContext& context)
    {
        TypeTreeReadTransfer& transfer = TransferOf(context);
        const ScriptFieldDescriptor& descriptor = payload.descriptor;
        TempVector<Value> values;
        ConversionFunction convert;
        FieldMatch match = transfer.BeginField(descriptor.fieldName, "vector", &convert, true);
        if (match == TypeTreeReadTransfer::kNotStored)
            return;  // the field keeps its array
        if (match == TypeTreeReadTransfer::kStoredOtherType)
        {
            if (convert != nullptr)
                convert(&values, transfer);
        }
        else
            ReadValueVector(transfer, values);
        transfer.EndField();

        ScriptArrayView& view = *context.view;
        ScriptingClassPtr elementClass = descriptor.valueClass;
        if constexpr (std::is_same_v<Value, uint8_t>)
            KeepStoredBools(descriptor.metaFlags, values.data(), values.size());
        if constexpr (kIsPlainValue<Value>)
            ValuesToScriptArray(reinterpret_cast<const uint8_t*>(values.data()),
                                int32_t(values.size()), int32_t(sizeof(Value)), view, elementClass);
        else if constexpr (std::is_same_v<Value, TempString>)
            VectorToScriptArray(values, view, elementClass);
        else if constexpr (std::is_same_v<Value, PPtr<Object>>)
        {
            TempVector<int32_t> instanceIDs(values.size());
            for (size_t i = 0; i < values.size(); ++i)
                instanceIDs[i] = values[i].GetInstanceID();
            InstanceIDsToScriptArray(instanceIDs, view, elementClass, transfer.GetOptions());
        }
        else
        {
            WrappedValuesToScriptArray(values, view, elementClass);
            if constexpr (std::is_same_v<Value, GUIStyleValue>)
                for (int32_t i = 0; i < view.count; ++i)
                    CallGUIStyleAfterDeserialize(ScriptingArrayGetReference(view.array, i));
        }
    }
};

// A nested class or struct: a null class field gets a new object first; its
// fields are read only when the field is stored.
void ReadNestedRun(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    TypeTreeReadTransfer& transfer = TransferOf(context);
    CommandTarget target = GetNestedCommandTarget(payload.descriptor, context);
    CommandRunState run = TakeNestedCommands(*context.state, payload.nested.count);
    FieldMatch match = transfer.BeginField(payload.descriptor.fieldName,
                                           payload.descriptor.typeName, nullptr, true);
    if (match == TypeTreeReadTransfer::kNotStored)
        return;
    RunNestedCommands(run, context.transfer, target);
    transfer.EndField();
}

// An array of a serializable class or struct: read in place, element by
// element; a stored count other than the array's length gives a new array.
void ReadClassArray(const SerializationCommandPayload& payload, ArrayRunContext& context)
{
    TypeTreeReadTransfer& transfer = TransferOf(context);
    const ScriptFieldDescriptor& descriptor = payload.descriptor;
    CommandRunState run = TakeNestedCommands(*context.state, payload.array.count);
    FieldMatch match =
        transfer.BeginField(descriptor.fieldName, payload.array.elementClassName, nullptr, true);
    if (match == TypeTreeReadTransfer::kNotStored)
        return;
    ScriptArrayView& view = *context.view;
    int32_t count = view.count < 0 ? 0 : view.count;
    if (transfer.BeginArray("Array", "Array", count))
    {
        FitScriptArrayView(view, count, descriptor.valueClass);
        for (int32_t i = 0; i < count; ++i)
        {
            CommandTarget target = ClassArrayElementTarget(view.array, descriptor.valueClass, i);
            if (transfer.BeginField("data", payload.array.elementClassName, nullptr, true) ==
                TypeTreeReadTransfer::kNotStored)
                continue;
            run.cursor = run.begin;
            RunNestedCommands(run, context.transfer, target);
            transfer.EndField();
        }
        transfer.EndArray();
    }
    transfer.EndField();
}

constexpr ScriptFieldBackend MakeTypeTreeReadBackend()
{
    ScriptFieldBackend backend{};
    FillValueKindHandlers<TypeTreeReadHandlers>(backend);
    backend.fieldHandlers[kScriptFieldNested] = &ReadNestedRun;
    backend.arrayHandlers[kScriptFieldNested] = &ReadClassArray;
    backend.arrayCommand = &RunArrayFieldCommand<false, ArrayStoreBack::kWhenRead>;
    backend.callback = &RunSerializationCallback<false, true>;
    return backend;
}
}  // namespace

constinit const ScriptFieldBackend g_TypeTreeReadScriptFields = MakeTypeTreeReadBackend();
