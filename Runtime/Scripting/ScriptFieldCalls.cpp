/*
 * Holds the two call tables, constant-initialised so that other static initialisers can already
 * reach them.
 */
#include "Runtime/Scripting/ScriptFieldCalls.h"

constinit CallTable<ScriptFieldHostQueries> g_ScriptFieldHostQueries{"ScriptFieldHostQueries"};
constinit CallTable<ScriptFieldCalls> g_ScriptFieldCalls{"ScriptFieldCalls",
                                                         CallTableEntries::kAllRequired};
