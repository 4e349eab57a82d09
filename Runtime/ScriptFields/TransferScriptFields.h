#pragma once
// The entry point of script-field serialization: a script component's
// transfer routine, after its own fields, moves the fields of its managed
// object through the same transfer. Script hosting, below this library, calls
// it through the calls installed at start-up (Runtime/Scripting/ScriptFieldCalls.h):
//
//   g_ScriptFieldCalls.Filled().transferFields(&transfer,
//   ScriptFieldCommandKey<TransferFunction>(),
//                                              instance, klass, scriptCache);
//
// Works with every backend; the class's command lists are built on the first
// call and kept in its script cache (without one, a list is built for the call).

#include "Runtime/ScriptFields/SerializationCommands.h"

// The transfer as the key's backend (the pointer is the backend's own).
void TransferScriptFieldsWithKey(void* transfer, CommandListKey key, ScriptingObjectPtr instance,
                                 ScriptingClassPtr klass, ScriptCommandCacheSlot* cache);

// Transfers the serialized fields of the managed instance of the class. cache:
// the class's script cache, or null.
template <class TransferFunction>
void TransferScriptFields(TransferFunction& transfer, ScriptingObjectPtr instance,
                          ScriptingClassPtr klass, ScriptCommandCacheSlot* cache)
{
    TransferScriptFieldsWithKey(&transfer, ScriptFieldCommandKey<TransferFunction>(), instance,
                                klass, cache);
}
