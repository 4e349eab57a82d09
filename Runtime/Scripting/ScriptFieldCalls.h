#pragma once
// Script hosting and script-field serialization, which sits above it, meet
// here. Field serialization asks script hosting about classes and images (the
// script manager, TavixMono, installs the answers); script hosting moves a
// script component's fields and frees a class's command lists through the
// calls field serialization (TavixScriptFields) installs, every entry, at
// start-up.

#include <cstdint>
#include <type_traits>

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "Runtime/ObjectTypes/TransferBackends.h"

class ScriptCommandCacheSlot;
class SerializationCommandCache;

// Byte 0: the backend kind; byte 1: the references-only flag.
using CommandListKey = uint16_t;
enum : CommandListKey
{
    kCommandListBinaryRead = 1,
    kCommandListSwappedBinaryRead = 2,  // never cached: built for every call
    kCommandListBinaryWrite = 3,
    kCommandListTypeTreeRead = 5,
    kCommandListTypeTree = 6,
    kCommandListRemap = 7 | (1 << 8),
};
inline bool IsReferencesOnly(CommandListKey key)
{
    return (key >> 8) != 0;
}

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

// Uninstalled: no class has a script asset, no image is a script assembly.
struct ScriptFieldHostQueries
{
    // The instance ID of the script asset of a class, 0 for none. Main thread.
    int (*scriptInstanceIDForClass)(ScriptingClassPtr klass);
    // Whether the image is one of the game's script assemblies.
    bool (*isScriptAssembly)(ScriptingImagePtr image);
};
extern constinit CallTable<ScriptFieldHostQueries> g_ScriptFieldHostQueries;

struct ScriptFieldCalls
{
    // Moves the serialized fields of the managed instance of the class through
    // the transfer, a backend of the command-list key; cache: the class's
    // script cache, or null.
    void (*transferFields)(void* transfer, CommandListKey key, ScriptingObjectPtr instance,
                           ScriptingClassPtr klass, ScriptCommandCacheSlot* cache);
    // Frees a class's command lists (null does nothing).
    void (*freeCommandCache)(SerializationCommandCache* cache);
};
extern constinit CallTable<ScriptFieldCalls> g_ScriptFieldCalls;
