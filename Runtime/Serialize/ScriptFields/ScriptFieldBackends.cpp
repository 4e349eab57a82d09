// The backends whose field handlers come with type trees and reference
// remapping: until then their lists hold the serialization callbacks only.

#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldBackend.h"

namespace
{
// OnBeforeSerialize always; OnAfterDeserialize only when results are stored back.
void RunRemapCallback(const SerializationCommandPayload& payload, CommandRunContext& context)
{
    const PPtrRemapTransfer& transfer = *static_cast<const PPtrRemapTransfer*>(context.transfer);
    if (payload.callback.isBeforeSerialize ||
        (payload.callback.isAfterDeserialize && transfer.IsWritingBack()))
        InvokeSerializationCallback(payload, context.target);
}

constexpr ScriptFieldBackend CallbacksOnly(CommandHandler callback)
{
    ScriptFieldBackend backend{};
    backend.callback = callback;
    return backend;
}
}  // namespace

constinit const ScriptFieldBackend g_TypeTreeReadScriptFields =
    CallbacksOnly(&RunSerializationCallback<false, true>);
constinit const ScriptFieldBackend g_TypeTreeScriptFields =
    CallbacksOnly(&RunSerializationCallback<false, false>);
constinit const ScriptFieldBackend g_RemapScriptFields = CallbacksOnly(&RunRemapCallback);
