#pragma once
// Script fields of the built-in managed values (AnimationCurve, Gradient,
// RectOffset, GUIStyle): the managed object wraps an engine value (its first
// field points at it), and the field is stored as that value. Reading makes
// the value, then copies it into the wrapper in the field (a new one when the
// field holds null); writing copies it out (a default value for null, the
// field staying null).

#include <cstring>

#include "Foundation/Math/AnimationCurve.h"
#include "Foundation/Math/Gradient.h"
#include "Kits/ScriptRuntime/ScriptingObjectLayout.h"
#include "Runtime/GameCode/GUIStyleValue.h"
#include "Runtime/ScriptFields/ScriptArrays.h"

// The engine value of a wrapper, null when its constructor made none.
template <class Value>
Value* WrappedScriptValue(ScriptingObjectPtr wrapper)
{
    void* value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(wrapper) + kScriptingObjectHeaderSize,
                sizeof value);
    return static_cast<Value*>(value);
}

// Copies the value into the wrapper held in slot, made (with its
// constructor) and stored there when slot holds null.
template <class Value>
void CopyToScriptWrapper(ScriptingClassPtr klass, const Value& value, uint8_t* slot)
{
    ScriptingObjectPtr wrapper = ReadReferenceSlot(slot);
    if (wrapper == nullptr)
    {
        wrapper = NewConstructedObject(klass);
        WriteReferenceSlot(slot, wrapper);
    }
    Value* target = wrapper != nullptr ? WrappedScriptValue<Value>(wrapper) : nullptr;
    if (target != nullptr && target != &value)
        *target = value;
}

// The value of the wrapper in slot; the default value for null.
template <class Value>
void CopyFromScriptWrapper(const uint8_t* slot, Value& value)
{
    ScriptingObjectPtr wrapper = ReadReferenceSlot(slot);
    if (const Value* source = wrapper != nullptr ? WrappedScriptValue<Value>(wrapper) : nullptr)
        value = *source;
}

// Invokes the managed GUIStyle's "InternalOnAfterDeserialize" on the style,
// when the class has that method.
void CallGUIStyleAfterDeserialize(ScriptingObjectPtr style);

// Arrays of wrappers: an array of the same length keeps its wrappers and copies
// into them (null ones made); another length gives a new array of new wrappers.
template <class Value>
void WrappedValuesToScriptArray(const TempVector<Value>& values, ScriptArrayView& view,
                                ScriptingClassPtr elementClass)
{
    int32_t count = int32_t(values.size());
    FitScriptArrayView(view, count, elementClass);
    for (int32_t i = 0; i < count; ++i)
        CopyToScriptWrapper(elementClass, values[size_t(i)],
                            ScriptArrayElement(view.array, int32_t(sizeof(void*)), i));
}

template <class Value>
void ScriptArrayToWrappedValues(const ScriptArrayView& view, TempVector<Value>& values)
{
    values.resize(size_t(view.count));
    for (int32_t i = 0; i < view.count; ++i)
        CopyFromScriptWrapper(ScriptArrayElement(view.array, int32_t(sizeof(void*)), i),
                              values[size_t(i)]);
}

// The streamed forms of the values.
template <class TransferFunction>
void TransferRectOffsetValue(TransferFunction& transfer, RectOffset& offset)
{
    transfer.TransferBasicData(offset.m_Left);
    transfer.TransferBasicData(offset.m_Right);
    transfer.TransferBasicData(offset.m_Top);
    transfer.TransferBasicData(offset.m_Bottom);
}

template <class TransferFunction>
void TransferGUIStyleReference(TransferFunction& transfer, int32_t& instanceID)
{
    if constexpr (TransferFunction::IsReading())
        instanceID = transfer.ReadObjectReference();
    else
        transfer.WriteObjectReference(instanceID);
}

template <class TransferFunction>
void TransferGUIStyleValue(TransferFunction& transfer, GUIStyleValue& style)
{
    transfer.TransferString(style.m_Name);
    transfer.Align();
    for (GUIStyleState& state : style.m_States)
    {
        TransferGUIStyleReference(transfer, state.m_Background);
        for (float& channel : {std::ref(state.m_TextColor.r), std::ref(state.m_TextColor.g),
                               std::ref(state.m_TextColor.b), std::ref(state.m_TextColor.a)})
            transfer.TransferBasicData(channel);
    }
    for (RectOffset& offset : style.m_Offsets)
        TransferRectOffsetValue(transfer, offset);
    TransferGUIStyleReference(transfer, style.m_Font);
    transfer.TransferBasicData(style.m_FontSize);
    transfer.TransferBasicData(style.m_FontStyle);
    transfer.TransferBasicData(style.m_Alignment);
    transfer.TransferBasicData(style.m_WordWrap);
    transfer.TransferBasicData(style.m_RichText);
    transfer.Align();
    transfer.TransferBasicData(style.m_TextClipping);
    transfer.TransferBasicData(style.m_ImagePosition);
    transfer.TransferBasicData(style.m_ContentOffset.x);
    transfer.TransferBasicData(style.m_ContentOffset.y);
    transfer.TransferBasicData(style.m_FixedWidth);
    transfer.TransferBasicData(style.m_FixedHeight);
    transfer.TransferBasicData(style.m_StretchWidth);
    transfer.TransferBasicData(style.m_StretchHeight);
    transfer.Align();
}

// One built-in kind for the streamed backends: its value, its stream form,
// the fewest bytes it takes, and whether read values are announced to the
// managed object.
template <class T, int kMinimumStoredSize, bool kAfterDeserialize>
struct StreamedBuiltin
{
    using Value = T;
    static constexpr int kMinimumSize = kMinimumStoredSize;
    static constexpr bool kCallAfterDeserialize = kAfterDeserialize;

    template <class TransferFunction>
    static void Transfer(TransferFunction& transfer, Value& value)
    {
        if constexpr (std::is_same_v<T, RectOffset>)
            TransferRectOffsetValue(transfer, value);
        else if constexpr (std::is_same_v<T, GUIStyleValue>)
            TransferGUIStyleValue(transfer, value);
        else
            value.Transfer(transfer);
    }
};
// A curve: key count and two wrap modes. A gradient: 8 keys, 16 times, 2
// counts, padding. A style: see TransferGUIStyleValue.
using StreamedCurve = StreamedBuiltin<AnimationCurve, 12, false>;
using StreamedGradient = StreamedBuiltin<Gradient, 68, false>;
using StreamedRectOffset = StreamedBuiltin<RectOffset, 16, false>;
using StreamedGUIStyle = StreamedBuiltin<GUIStyleValue, 348, true>;
