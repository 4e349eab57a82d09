#pragma once
// What one backend brings to script-field serialization: a handler per field
// kind for single fields and for array elements (null: the kind gets no
// command), its array command, and its callback handler. The builders are the
// same for every backend and pick from these tables.

#include "Runtime/ScriptFields/SerializationCommands.h"

struct ScriptFieldBackend
{
    // Single fields; the kScriptFieldNested entry runs a nested class or struct.
    CommandHandler fieldHandlers[kScriptFieldKindCount];
    // Array elements; the kScriptFieldNested entry is the element loop of arrays
    // of serializable classes or structs.
    ArrayElementHandler arrayHandlers[kScriptFieldKindCount];
    // The command of every array or list field (RunArrayFieldCommand).
    CommandHandler arrayCommand;
    CommandHandler callback;
};

// The backend of a command list key; null for keys that name none.
const ScriptFieldBackend* GetScriptFieldBackend(CommandListKey key);

// The backends, each defined beside its handlers.
extern const ScriptFieldBackend g_BinaryReadScriptFields;
extern const ScriptFieldBackend g_SwappedBinaryReadScriptFields;
extern const ScriptFieldBackend g_BinaryWriteScriptFields;
extern const ScriptFieldBackend g_TypeTreeReadScriptFields;
extern const ScriptFieldBackend g_TypeTreeScriptFields;
extern const ScriptFieldBackend g_RemapScriptFields;

// The callback handler of a backend that calls the callbacks it is given.
template <bool kCallBefore, bool kCallAfter>
void RunSerializationCallback(const SerializationCommandPayload& payload,
                              CommandRunContext& context);
void InvokeSerializationCallback(const SerializationCommandPayload& payload,
                                 const CommandTarget& target);

template <bool kCallBefore, bool kCallAfter>
void RunSerializationCallback(const SerializationCommandPayload& payload,
                              CommandRunContext& context)
{
    if ((kCallBefore && payload.callback.isBeforeSerialize) ||
        (kCallAfter && payload.callback.isAfterDeserialize))
        InvokeSerializationCallback(payload, context.target);
}
