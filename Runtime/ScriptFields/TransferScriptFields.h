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

#include <type_traits>

#include "Runtime/ObjectTypes/TransferBackends.h"
#include "Runtime/ScriptFields/SerializationCommands.h"

// The transfer as the key's backend (the pointer is the backend's own).
void TransferScriptFieldsWithKey(void* transfer, CommandListKey key, ScriptingObjectPtr instance,
                                 ScriptingClassPtr klass, ScriptCommandCacheSlot* cache);

// The command-list key of a backend.
template <class TransferFunction>
constexpr CommandListKey ScriptFieldCommandKey()
{
    using T = TransferFunction;
    if constexpr (std::is_same_v<T, BinaryReadTransfer>)
        return kCommandListBinaryRead;
    else if constexpr (std::is_same_v<T, SwappedBinaryReadTransfer>)
        return kCommandListSwappedBinaryRead;
    else if constexpr (std::is_same_v<T, BinaryWriteTransfer>)
        return kCommandListBinaryWrite;
    else if constexpr (std::is_same_v<T, TypeTreeReadTransfer>)
        return kCommandListTypeTreeRead;
    else if constexpr (std::is_same_v<T, TypeTreeTransfer>)
        return kCommandListTypeTree;
    else
    {
        static_assert(std::is_same_v<T, PPtrRemapTransfer>, "not a transfer backend");
        return kCommandListRemap;
    }
}

// Transfers the serialized fields of the managed instance of the class. cache:
// the class's script cache, or null.
template <class TransferFunction>
void TransferScriptFields(TransferFunction& transfer, ScriptingObjectPtr instance,
                          ScriptingClassPtr klass, ScriptCommandCacheSlot* cache)
{
    TransferScriptFieldsWithKey(&transfer, ScriptFieldCommandKey<TransferFunction>(), instance,
                                klass, cache);
}
