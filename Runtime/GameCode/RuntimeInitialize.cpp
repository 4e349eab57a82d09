#include "Runtime/GameCode/RuntimeInitialize.h"

#include "Runtime/Allocator/MemoryManagerClass.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Utilities/Logging.h"
#include "Runtime/Utilities/MainThread.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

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
