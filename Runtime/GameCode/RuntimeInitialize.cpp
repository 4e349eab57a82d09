/*
 * Brings the runtime up and down behind one flag, so a repeated call of either kind does nothing
 * and a cleanup allows a new start.
 */
#include "Runtime/GameCode/RuntimeInitialize.h"

#include "Foundation/Allocator/MemoryManagerClass.h"
#include "Foundation/Files/FileSystem.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/MainThread.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"

namespace
{
bool s_RuntimeInitialized = false;
}

void RuntimeInitialize()
{
    if (s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = true;
    SetCurrentThreadAsMainThread();
    StartMemoryManager();
    CreateFileSystem();
    RunRuntimeInitializeCallbacks();
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    // The callbacks go first, while the file system and the memory manager they may use still
    // exist.
    RunRuntimeCleanupCallbacks();
    DestroyFileSystem();
    FileSystem::SetCurrentDirectory("");
    GetMemoryManager().FrameMaintenance(true);
    StopMemoryManager();
}

bool IsRuntimeInitialized()
{
    return s_RuntimeInitialized;
}
