#pragma once
// Script hosting and script-field serialization, which sits above it, meet
// here. Field serialization asks script hosting about classes and images (the
// script manager, TavixMono, installs the answers); script hosting moves a
// script component's fields and frees a class's command lists through the
// calls field serialization (TavixScriptFields) installs, every entry, at
// start-up.

#include <cstdint>

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/Scripting/ScriptingTypes.h"

class ScriptCommandCacheSlot;
class SerializationCommandCache;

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
    void (*transferFields)(void* transfer, uint16_t key, ScriptingObjectPtr instance,
                           ScriptingClassPtr klass, ScriptCommandCacheSlot* cache);
    // Frees a class's command lists (null does nothing).
    void (*freeCommandCache)(SerializationCommandCache* cache);
};
extern constinit CallTable<ScriptFieldCalls> g_ScriptFieldCalls;
