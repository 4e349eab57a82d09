// The script-field handlers of the reference remap (instantiate, dependency
// collection): each object reference held by a script field goes to the remap
// functor under the field's meta flags, in command order; with write-back the
// answer replaces it. Reference fields are always re-resolved from their
// instance IDs. Only kinds that can hold references have handlers.

#include <type_traits>

#include "Runtime/ScriptFields/ScriptArrays.h"
#include "Runtime/ScriptFields/ScriptBuiltinValues.h"
#include "Runtime/ScriptFields/ScriptFieldBackend.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

namespace
{
PPtrRemapTransfer& TransferOf(CommandRunContext& context)
{
    return *static_cast<PPtrRemapTransfer*>(context.transfer);
}

// Runs body with the meta flags pushed (when there are any).
template <class Body>
void WithMetaFlags(PPtrRemapTransfer& transfer, uint32_t metaFlags, Body body)
{
    if (metaFlags != 0)
        transfer.PushMetaFlags(metaFlags);
    body();
    if (metaFlags != 0)
        transfer.PopMetaFlags();
}

// The functor's answer for the instance ID, kept only with write-back.
void RemapID(PPtrRemapTransfer& transfer, int32_t& instanceID)
{
    int32_t remapped = transfer.RemapInstanceID(instanceID);
    if (transfer.IsWritingBack())
        instanceID = remapped;
}

void RemapScriptObjectReference(const SerializationCommandPayload& payload,
                                CommandRunContext& context)
{
    PPtrRemapTransfer& transfer = TransferOf(context);
    const ScriptFieldDescriptor& descriptor = payload.descriptor;
    uint8_t* slot = context.target.FieldAddress(descriptor.offset);
    int32_t instanceID = ScriptingObjectGetInstanceID(ReadReferenceSlot(slot));
    WithMetaFlags(transfer, descriptor.metaFlags, [&] { RemapID(transfer, instanceID); });
    WriteReferenceSlot(slot, ScriptingObjectOfClassFromInstanceID(instanceID, descriptor.valueClass,
                                                                  transfer.GetOptions()));
}

// The eight state backgrounds, then the font.
void RemapGUIStyleReferences(PPtrRemapTransfer& transfer, GUIStyleValue& style)
{
    for (GUIStyleState& state : style.m_States)
        RemapID(transfer, state.m_Background);
    RemapID(transfer, style.m_Font);
}

void RemapGUIStyleField(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    PPtrRemapTransfer& transfer = TransferOf(context);
    const ScriptFieldDescriptor& descriptor = payload.descriptor;
    uint8_t* slot = context.target.FieldAddress(descriptor.offset);
    GUIStyleValue style;
    CopyFromScriptWrapper(slot, style);
    WithMetaFlags(transfer, descriptor.metaFlags,
                  [&] { RemapGUIStyleReferences(transfer, style); });
    CopyToScriptWrapper(descriptor.valueClass, style, slot);
    CallGUIStyleAfterDeserialize(ReadReferenceSlot(slot));
}

// Arrays of styles and of object references: through a native vector of the
// same length, so the array (and each style's wrapper) stays the same.
template <class Value>
void RemapArray(const SerializationCommandPayload& payload, ArrayRunContext& context)
{
    PPtrRemapTransfer& transfer = TransferOf(context);
    const ScriptFieldDescriptor& descriptor = payload.descriptor;
    ScriptArrayView& view = *context.view;
    TempVector<Value> values;
    if constexpr (std::is_same_v<Value, GUIStyleValue>)
        ScriptArrayToWrappedValues(view, values);
    else
        ScriptArrayToInstanceIDs(view, values);
    WithMetaFlags(transfer, descriptor.metaFlags,
                  [&]
                  {
                      for (Value& value : values)
                      {
                          if constexpr (std::is_same_v<Value, GUIStyleValue>)
                              RemapGUIStyleReferences(transfer, value);
                          else
                              RemapID(transfer, value);
                      }
                  });
    if constexpr (std::is_same_v<Value, GUIStyleValue>)
    {
        WrappedValuesToScriptArray(values, view, descriptor.valueClass);
        for (int32_t i = 0; i < view.count; ++i)
            CallGUIStyleAfterDeserialize(ScriptingArrayGetReference(view.array, i));
    }
    else
        InstanceIDsToScriptArray(values, view, descriptor.valueClass, transfer.GetOptions());
}

void RemapNestedRun(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    WithMetaFlags(TransferOf(context), payload.descriptor.metaFlags,
                  [&] { RunNestedRun(payload, context); });
}

void RemapClassArrayElements(const SerializationCommandPayload& payload, ArrayRunContext& context)
{
    WithMetaFlags(TransferOf(context), payload.descriptor.metaFlags,
                  [&] { RunClassArrayElementCommands(payload, context); });
}

// OnBeforeSerialize always; OnAfterDeserialize only when results are stored back.
void RunRemapCallback(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    if (payload.callback.isBeforeSerialize ||
        (payload.callback.isAfterDeserialize && TransferOf(context).IsWritingBack()))
        InvokeSerializationCallback(payload, context.target);
}

constexpr ScriptFieldBackend MakeRemapBackend()
{
    ScriptFieldBackend backend{};
    backend.fieldHandlers[kScriptFieldObjectReference] = &RemapScriptObjectReference;
    backend.fieldHandlers[kScriptFieldGUIStyle] = &RemapGUIStyleField;
    backend.fieldHandlers[kScriptFieldNested] = &RemapNestedRun;
    backend.arrayHandlers[kScriptFieldObjectReference] = &RemapArray<int32_t>;
    backend.arrayHandlers[kScriptFieldGUIStyle] = &RemapArray<GUIStyleValue>;
    backend.arrayHandlers[kScriptFieldNested] = &RemapClassArrayElements;
    backend.arrayCommand = &RunArrayFieldCommand<true, ArrayStoreBack::kWhenWritingBack>;
    backend.callback = &RunRemapCallback;
    return backend;
}
}  // namespace

bool IsRemapWritingBack(const void* transfer)
{
    return static_cast<const PPtrRemapTransfer*>(transfer)->IsWritingBack();
}

constinit const ScriptFieldBackend g_RemapScriptFields = MakeRemapBackend();
