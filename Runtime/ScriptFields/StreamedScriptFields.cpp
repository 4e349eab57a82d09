// The script-field handlers of the streamed backends: BinaryReadTransfer,
// SwappedBinaryReadTransfer and BinaryWriteTransfer share every handler, the
// reading ones storing into the field what the writing one takes from it.
// Multi-byte values go through the backend's TransferBasicData, which reverses
// them in swapped data; single bytes, characters and Color32 bytes never are.

#include <cstring>

#include "Foundation/Math/TransferColor32.h"
#include "Runtime/ScriptFields/ScriptArrays.h"
#include "Runtime/ScriptFields/ScriptBuiltinValues.h"
#include "Runtime/ScriptFields/ScriptFieldBackend.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"

namespace
{
template <class TransferFunction>
TransferFunction& TransferOf(CommandRunContext& context)
{
    return *static_cast<TransferFunction*>(context.transfer);
}

template <class T>
T& FieldOf(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    return *reinterpret_cast<T*>(context.target.FieldAddress(payload.descriptor.offset));
}

// A string as stored: its length, its bytes, aligned.
template <class TransferFunction, class String>
void TransferAlignedString(TransferFunction& transfer, String& text)
{
    transfer.TransferString(text);
    transfer.Align();
}

// --- Single fields ---

template <class TransferFunction, class T, bool kAlign>
void TransferScalarField(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    T& field = FieldOf<T>(payload, context);
    transfer.TransferBasicData(field);
    if constexpr (std::is_same_v<T, uint8_t> && TransferFunction::IsReading())
        KeepStoredBools(payload.descriptor.metaFlags, &field, 1);
    if (kAlign)
        transfer.Align();
}

// The 16 floats of a matrix in stream order: row by row from the
// column-by-column storage (stream position s holds field position
// 4 * (s mod 4) + s div 4).
template <class TransferFunction>
void TransferMatrixFloats(TransferFunction& transfer, float* matrix)
{
    for (int s = 0; s < 16; ++s)
        transfer.TransferBasicData(matrix[(s % 4) * 4 + s / 4]);
}

template <class TransferFunction, int kFloats>
void TransferFloatsField(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    float* values = &FieldOf<float>(payload, context);
    if constexpr (kFloats == 16)
        TransferMatrixFloats(transfer, values);
    else
        for (int i = 0; i < kFloats; ++i)
            transfer.TransferBasicData(values[i]);
}

template <class TransferFunction>
void TransferColor32Field(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    TransferColor32(TransferOf<TransferFunction>(context), FieldOf<ColorRGBA32>(payload, context),
                    payload.descriptor.fieldName, Color32Field::kScriptColor32);
}

template <class TransferFunction>
void TransferStringField(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    ScriptingStringPtr& field = FieldOf<ScriptingStringPtr>(payload, context);
    TempString text;
    if constexpr (TransferFunction::IsReading())
    {
        TransferAlignedString(transfer, text);
        field = NewScriptStringUpToZero(text.data(), text.size());
    }
    else
    {
        ScriptingStringToTempString(field, text);
        TransferAlignedString(transfer, text);
    }
}

template <class TransferFunction>
void TransferObjectReferenceField(const SerializationCommandPayload& payload,
                                  CommandRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    ScriptingObjectPtr& field = FieldOf<ScriptingObjectPtr>(payload, context);
    if constexpr (TransferFunction::IsReading())
        field = ScriptingObjectOfClassFromInstanceID(
            transfer.ReadObjectReference(), payload.descriptor.valueClass, transfer.GetOptions());
    else
        transfer.WriteObjectReference(ScriptingObjectGetInstanceID(field));
}

// --- Arrays ---

// The stored count of an array; 0, with the reader flagged, when the bytes
// left cannot hold that many elements of at least minimumSize bytes.
template <class TransferFunction>
int32_t ReadArrayCount(TransferFunction& transfer, uint64_t minimumSize)
{
    uint32_t count;
    transfer.TransferBasicData(count);
    if (!transfer.GetCachedReader().CanRead(uint64_t(count) * minimumSize) ||
        count > uint32_t(INT32_MAX))
        return 0;
    return int32_t(count);
}

template <class TransferFunction>
void WriteArrayCount(TransferFunction& transfer, int32_t count)
{
    transfer.TransferBasicData(uint32_t(count));
}

// Values of kSize bytes made of kUnit-byte scalars, moved as one block.
template <class TransferFunction, int kSize, int kUnit, bool kAlign>
void TransferValueArray(const SerializationCommandPayload& payload, ArrayRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    TempVector<uint8_t> values;
    if constexpr (TransferFunction::IsReading())
    {
        int32_t count = ReadArrayCount(transfer, kSize);
        values.resize(size_t(count) * kSize);
        if (!values.empty())
            transfer.GetCachedReader().Read(values.data(), values.size());
        if constexpr (TransferFunction::IsSwapping() && kUnit > 1)
        {
            using Unit = std::conditional_t<kUnit == 2, uint16_t,
                                            std::conditional_t<kUnit == 4, uint32_t, uint64_t>>;
            for (size_t i = 0; i < values.size(); i += kUnit)
            {
                Unit unit;
                std::memcpy(&unit, &values[i], kUnit);
                SwapEndianBytes(unit);
                std::memcpy(&values[i], &unit, kUnit);
            }
        }
        if constexpr (kSize == 1)
            KeepStoredBools(payload.descriptor.metaFlags, values.data(), values.size());
        ValuesToScriptArray(values.data(), count, kSize, *context.view,
                            payload.descriptor.valueClass);
    }
    else
    {
        ScriptArrayToValues(*context.view, kSize, values);
        WriteArrayCount(transfer, context.view->count);
        if (!values.empty())
            transfer.GetCachedWriter().Write(values.data(), values.size());
    }
    if (kAlign)
        transfer.Align();
}

template <class TransferFunction>
void TransferMatrixArray(const SerializationCommandPayload& payload, ArrayRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    TempVector<float> values;
    if constexpr (TransferFunction::IsReading())
    {
        int32_t count = ReadArrayCount(transfer, 64);
        values.resize(size_t(count) * 16);
        for (int32_t i = 0; i < count; ++i)
            TransferMatrixFloats(transfer, &values[size_t(i) * 16]);
        ValuesToScriptArray(reinterpret_cast<const uint8_t*>(values.data()), count, 64,
                            *context.view, payload.descriptor.valueClass);
    }
    else
    {
        TempVector<uint8_t> bytes;
        ScriptArrayToValues(*context.view, 64, bytes);
        values.resize(bytes.size() / 4);
        if (!bytes.empty())
            std::memcpy(values.data(), bytes.data(), bytes.size());
        WriteArrayCount(transfer, context.view->count);
        for (int32_t i = 0; i < context.view->count; ++i)
            TransferMatrixFloats(transfer, &values[size_t(i) * 16]);
    }
}

template <class TransferFunction>
void TransferStringArray(const SerializationCommandPayload& payload, ArrayRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    TempVector<TempString> strings;
    if constexpr (TransferFunction::IsReading())
    {
        strings.resize(size_t(ReadArrayCount(transfer, 4)));
        for (TempString& text : strings)
            TransferAlignedString(transfer, text);
        VectorToScriptArray(strings, *context.view, payload.descriptor.valueClass);
    }
    else
    {
        ScriptArrayToVector(*context.view, strings);
        WriteArrayCount(transfer, context.view->count);
        for (const TempString& text : strings)
            TransferAlignedString(transfer, text);
    }
}

template <class TransferFunction>
void TransferObjectReferenceArray(const SerializationCommandPayload& payload,
                                  ArrayRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    TempVector<int32_t> instanceIDs;
    if constexpr (TransferFunction::IsReading())
    {
        instanceIDs.resize(size_t(ReadArrayCount(transfer, 12)));
        for (int32_t& instanceID : instanceIDs)
            instanceID = transfer.ReadObjectReference();
        InstanceIDsToScriptArray(instanceIDs, *context.view, payload.descriptor.valueClass,
                                 transfer.GetOptions());
    }
    else
    {
        ScriptArrayToInstanceIDs(*context.view, instanceIDs);
        WriteArrayCount(transfer, context.view->count);
        for (int32_t instanceID : instanceIDs)
            transfer.WriteObjectReference(instanceID);
    }
}

// Arrays of serializable classes and structs: the element commands run on
// each element in place. A stored count other than the array's length gives a
// new array of that many elements. An element takes at least one byte.
template <class TransferFunction>
void TransferClassArray(const SerializationCommandPayload& payload, ArrayRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    ScriptArrayView& view = *context.view;
    if constexpr (TransferFunction::IsReading())
    {
        int32_t count = ReadArrayCount(transfer, 1);
        if (count != view.count)
            view = ScriptArrayView{
                ScriptingArrayNew(payload.descriptor.valueClass, 0, size_t(count)), count};
    }
    else
        WriteArrayCount(transfer, view.count);
    RunClassArrayElementCommands(payload, context);
}

// --- Built-in values ---

template <class TransferFunction, class Builtin>
void TransferBuiltinField(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    uint8_t* slot = context.target.FieldAddress(payload.descriptor.offset);
    typename Builtin::Value value;
    if constexpr (TransferFunction::IsReading())
    {
        Builtin::Transfer(transfer, value);
        CopyToScriptWrapper(payload.descriptor.valueClass, value, slot);
        if (Builtin::kCallAfterDeserialize)
            CallGUIStyleAfterDeserialize(ReadReferenceSlot(slot));
    }
    else
    {
        CopyFromScriptWrapper(slot, value);
        Builtin::Transfer(transfer, value);
    }
}

template <class TransferFunction, class Builtin>
void TransferBuiltinArray(const SerializationCommandPayload& payload, ArrayRunContext& context)
{
    TransferFunction& transfer = TransferOf<TransferFunction>(context);
    TempVector<typename Builtin::Value> values;
    ScriptArrayView& view = *context.view;
    if constexpr (TransferFunction::IsReading())
    {
        values.resize(size_t(ReadArrayCount(transfer, Builtin::kMinimumSize)));
        for (typename Builtin::Value& value : values)
            Builtin::Transfer(transfer, value);
        WrappedValuesToScriptArray(values, view, payload.descriptor.valueClass);
        if (Builtin::kCallAfterDeserialize)
            for (int32_t i = 0; i < view.count; ++i)
                CallGUIStyleAfterDeserialize(ScriptingArrayGetReference(view.array, i));
    }
    else
    {
        ScriptArrayToWrappedValues(view, values);
        WriteArrayCount(transfer, view.count);
        for (typename Builtin::Value& value : values)
            Builtin::Transfer(transfer, value);
    }
}

template <class TransferFunction>
constexpr ScriptFieldBackend MakeStreamedBackend()
{
    using T = TransferFunction;
    ScriptFieldBackend backend{};
    CommandHandler* field = backend.fieldHandlers;
    field[kScriptFieldSInt8] = &TransferScalarField<T, int8_t, true>;
    field[kScriptFieldUInt8] = &TransferScalarField<T, uint8_t, true>;
    field[kScriptFieldSInt16] = &TransferScalarField<T, int16_t, true>;
    field[kScriptFieldUInt16] = &TransferScalarField<T, uint16_t, true>;
    field[kScriptFieldSInt32] = &TransferScalarField<T, int32_t, false>;
    field[kScriptFieldUInt32] = &TransferScalarField<T, uint32_t, false>;
    field[kScriptFieldSInt64] = &TransferScalarField<T, int64_t, false>;
    field[kScriptFieldUInt64] = &TransferScalarField<T, uint64_t, false>;
    field[kScriptFieldFloat] = &TransferScalarField<T, float, false>;
    field[kScriptFieldDouble] = &TransferScalarField<T, double, false>;
    field[kScriptFieldLayerMask] = &TransferScalarField<T, uint32_t, false>;
    field[kScriptFieldString] = &TransferStringField<T>;
    field[kScriptFieldVector2] = &TransferFloatsField<T, 2>;
    field[kScriptFieldVector3] = &TransferFloatsField<T, 3>;
    field[kScriptFieldVector4] = &TransferFloatsField<T, 4>;
    field[kScriptFieldQuaternion] = &TransferFloatsField<T, 4>;
    field[kScriptFieldRect] = &TransferFloatsField<T, 4>;
    field[kScriptFieldColor] = &TransferFloatsField<T, 4>;
    field[kScriptFieldBounds] = &TransferFloatsField<T, 6>;
    field[kScriptFieldMatrix4x4] = &TransferFloatsField<T, 16>;
    field[kScriptFieldColor32] = &TransferColor32Field<T>;
    field[kScriptFieldObjectReference] = &TransferObjectReferenceField<T>;
    field[kScriptFieldNested] = &RunNestedRun;
    field[kScriptFieldAnimationCurve] = &TransferBuiltinField<T, StreamedCurve>;
    field[kScriptFieldGradient] = &TransferBuiltinField<T, StreamedGradient>;
    field[kScriptFieldRectOffset] = &TransferBuiltinField<T, StreamedRectOffset>;
    field[kScriptFieldGUIStyle] = &TransferBuiltinField<T, StreamedGUIStyle>;

    ArrayElementHandler* array = backend.arrayHandlers;
    array[kScriptFieldSInt8] = &TransferValueArray<T, 1, 1, true>;
    array[kScriptFieldUInt8] = &TransferValueArray<T, 1, 1, true>;
    array[kScriptFieldSInt16] = &TransferValueArray<T, 2, 2, true>;
    array[kScriptFieldUInt16] = &TransferValueArray<T, 2, 2, true>;
    array[kScriptFieldSInt32] = &TransferValueArray<T, 4, 4, false>;
    array[kScriptFieldUInt32] = &TransferValueArray<T, 4, 4, false>;
    array[kScriptFieldFloat] = &TransferValueArray<T, 4, 4, false>;
    array[kScriptFieldLayerMask] = &TransferValueArray<T, 4, 4, false>;
    array[kScriptFieldColor32] = &TransferValueArray<T, 4, 1, false>;
    array[kScriptFieldSInt64] = &TransferValueArray<T, 8, 8, false>;
    array[kScriptFieldUInt64] = &TransferValueArray<T, 8, 8, false>;
    array[kScriptFieldDouble] = &TransferValueArray<T, 8, 8, false>;
    array[kScriptFieldVector2] = &TransferValueArray<T, 8, 4, false>;
    array[kScriptFieldVector3] = &TransferValueArray<T, 12, 4, false>;
    array[kScriptFieldVector4] = &TransferValueArray<T, 16, 4, false>;
    array[kScriptFieldQuaternion] = &TransferValueArray<T, 16, 4, false>;
    array[kScriptFieldRect] = &TransferValueArray<T, 16, 4, false>;
    array[kScriptFieldColor] = &TransferValueArray<T, 16, 4, false>;
    array[kScriptFieldBounds] = &TransferValueArray<T, 24, 4, false>;
    array[kScriptFieldMatrix4x4] = &TransferMatrixArray<T>;
    array[kScriptFieldString] = &TransferStringArray<T>;
    array[kScriptFieldObjectReference] = &TransferObjectReferenceArray<T>;
    array[kScriptFieldNested] = &TransferClassArray<T>;
    array[kScriptFieldAnimationCurve] = &TransferBuiltinArray<T, StreamedCurve>;
    array[kScriptFieldGradient] = &TransferBuiltinArray<T, StreamedGradient>;
    array[kScriptFieldRectOffset] = &TransferBuiltinArray<T, StreamedRectOffset>;
    array[kScriptFieldGUIStyle] = &TransferBuiltinArray<T, StreamedGUIStyle>;

    if constexpr (T::IsReading())
    {
        backend.arrayCommand = &RunArrayFieldCommand<false, ArrayStoreBack::kWhenRead>;
        backend.callback = &RunSerializationCallback<false, true>;
    }
    else
    {
        backend.arrayCommand = &RunArrayFieldCommand<true, ArrayStoreBack::kNever>;
        backend.callback = &RunSerializationCallback<true, false>;
    }
    return backend;
}
}  // namespace

constinit const ScriptFieldBackend g_BinaryReadScriptFields =
    MakeStreamedBackend<BinaryReadTransfer>();
constinit const ScriptFieldBackend g_SwappedBinaryReadScriptFields =
    MakeStreamedBackend<SwappedBinaryReadTransfer>();
constinit const ScriptFieldBackend g_BinaryWriteScriptFields =
    MakeStreamedBackend<BinaryWriteTransfer>();
