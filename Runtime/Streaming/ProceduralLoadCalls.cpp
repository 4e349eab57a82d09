/*
 * Keeps the current table of procedural-load callbacks in one atomic pointer and forwards to it; a
 * null table means there is nothing to do.
 */
#include "Runtime/Streaming/ProceduralLoadCalls.h"

#include <atomic>

namespace
{
// Read on the loading thread, set on the main thread.
std::atomic<const ProceduralLoadCalls*> s_Calls{nullptr};
}  // namespace

void SetProceduralLoadCalls(const ProceduralLoadCalls* calls)
{
    s_Calls.store(calls);
}

const ProceduralLoadCalls* GetProceduralLoadCalls()
{
    return s_Calls.load();
}

void BeginProceduralLoadBatch()
{
    if (const ProceduralLoadCalls* calls = GetProceduralLoadCalls())
        calls->beginBatch();
}

bool IsProceduralLoadBatchIdle()
{
    // Loaded once, so the null test and the call use the same pointer.
    const ProceduralLoadCalls* calls = GetProceduralLoadCalls();
    return calls == nullptr || calls->isIdleForCurrentBatch();
}

void UpdateProceduralLoadBatch(bool stopping)
{
    const ProceduralLoadCalls* calls = GetProceduralLoadCalls();
    // An idle batch gets no update, even when stopping.
    if (calls != nullptr && !calls->isIdleForCurrentBatch())
        calls->update(stopping);
}
