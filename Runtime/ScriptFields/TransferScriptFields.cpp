/*
 * Runs a class's serialization commands over one managed instance, using the list from the class's
 * cache when there is one and a list built for this call otherwise.
 */
#include "Runtime/ScriptFields/TransferScriptFields.h"

#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptFieldCalls.h"

void TransferScriptFieldsWithKey(void* transfer, CommandListKey key, ScriptingObjectPtr instance,
                                 ScriptingClassPtr klass, ScriptCommandCacheSlot* cache)
{
    CommandTarget target{true, instance, klass};
    bool reported = false;
    if (const SerializationCommandList* list =
            GetCachedSerializationCommands(cache, key, &reported))
    {
        RunSerializationCommands(*list, transfer, target);
        return;
    }
    const CommonScriptingClasses* common = GetCommonScriptingClasses();
    // Building needs the script manager's class table, so without a manager nothing is
    // transferred.
    if (common == nullptr)
        return;
    SerializationCommandList list(false);
    BuildScriptCommands(CommandBuildContext{klass, klass, common, 0, key}, list, false);
    RunSerializationCommands(list, transfer, target);
}

namespace
{
// The comma expression yields true once Install has run, which makes the installation part of
// static initialization.
[[maybe_unused]] const bool s_ScriptFieldCallsInstalled =
    (g_ScriptFieldCalls.Install("TavixScriptFields",
                                {&TransferScriptFieldsWithKey, &FreeSerializationCommandCache}),
     true);
}  // namespace
