#include "Runtime/Scripting/ScriptFieldCalls.h"

#include "Runtime/Utilities/Assert.h"

namespace
{
const ScriptFieldHostQueries* s_HostQueries = nullptr;
// Constant-initialised, so that field serialization's installation at start-up
// comes after.
constinit ScriptFieldCalls s_Calls = {nullptr, nullptr};
}  // namespace

void SetScriptFieldHostQueries(const ScriptFieldHostQueries* queries)
{
    s_HostQueries = queries;
}

const ScriptFieldHostQueries* GetScriptFieldHostQueries()
{
    return s_HostQueries;
}

void SetScriptFieldCalls(const ScriptFieldCalls& calls)
{
    s_Calls = calls;
}

const ScriptFieldCalls& GetScriptFieldCalls()
{
    TAVIX_ASSERT(s_Calls.transferFields != nullptr && s_Calls.freeCommandCache != nullptr);
    return s_Calls;
}
