/*
 * Keeps the one shared set of callback lists, handed out by reference, and the error for a full
 * list.
 */
#include "Runtime/ObjectModel/GlobalCallbacks.h"

#include "Foundation/Utilities/Logging.h"

// Equality leaves room for pointer slots alone, so no list can also store a count.
static_assert(sizeof(GlobalCallbacks) == 21 * kCallbackArraySize * sizeof(void (*)()),
              "21 lists of 24 function pointers");

namespace
{
// Zero-filled before any static constructor runs.
constinit GlobalCallbacks s_GlobalCallbacks;
}  // namespace

GlobalCallbacks& GetGlobalCallbacks()
{
    return s_GlobalCallbacks;
}

void ReportCallbackArrayFull()
{
    // The 24 is plain text and does not follow kCallbackArraySize.
    ErrorString("Callback list is full: at most 24 callbacks can be registered. The callback was "
                "not added.");
}
