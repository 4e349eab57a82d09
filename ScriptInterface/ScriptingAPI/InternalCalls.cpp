/*
 * Expands the list of internal calls into one constant array, which can be read as data or walked
 * to register each function with the script runtime.
 */
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

#include <iterator>

namespace
{
// Entry is not used in this expansion. The cast drops the function's signature, which survives
// only in the Entry types of InternalCalls.h.
#define TAVIX_INTERNAL_CALL_DATA(Entry, implementation, key)                                       \
    {key, reinterpret_cast<const void*>(&implementation)},
// One element per row, in the order of the list and with no end marker, so readers need the count
// from GetInternalCallTable.
const InternalCallEntry kTable[] = {TAVIX_INTERNAL_CALLS(TAVIX_INTERNAL_CALL_DATA)};
#undef TAVIX_INTERNAL_CALL_DATA
}  // namespace

// Writes the number of entries through count without testing it, so a null pointer may not be
// passed.
const InternalCallEntry* GetInternalCallTable(size_t* count)
{
    *count = std::size(kTable);
    // The array is static and constant: the pointer stays valid for the whole run and the caller
    // must not free it.
    return kTable;
}

void RegisterAllInternalCalls()
{
    // Walks the array itself, so a call added to the list is registered with no change here.
    for (const InternalCallEntry& entry : kTable)
        RegisterInternalCallByKey(entry.key, entry.function);
}
