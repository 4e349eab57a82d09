#pragma once
// What the procedural-texture system lends loading while it exists: each load
// starts a batch before it reads, integration steps keep the system's work
// moving, and a load finishes only once the materials of its batch are done.
// The system fills the table when it is created and clears it when it goes.

struct ProceduralLoadCalls
{
    // Loading thread: a new batch, which materials read from now on join.
    void (*beginBatch)();
    // No material of the current batch is still waiting or being computed.
    bool (*isIdleForCurrentBatch)();
    // Main thread; true drops every job still queued (the loading stops).
    void (*update)(bool discardQueued);
};

void SetProceduralLoadCalls(const ProceduralLoadCalls* calls);
// The table, or null while no system exists.
const ProceduralLoadCalls* GetProceduralLoadCalls();

// Loading's use of the table; each does nothing without a system.
void BeginProceduralLoadBatch();
// True also without a system.
bool IsProceduralLoadBatchIdle();
// Runs the system's update while its current batch has work.
void UpdateProceduralLoadBatch(bool stopping);
