// libFuzzer's start for every fuzz target: the runtime (memory manager, file
// system, start-up registrations) is started once before the first input, as
// the corpus replay (ReplayMain.cpp) does.

#include "Runtime/GameCode/RuntimeInitialize.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RuntimeInitialize();
    return 0;
}
