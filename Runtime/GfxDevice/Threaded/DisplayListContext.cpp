/*
 * Owns the command stream for the context's whole life and returns the recorded state to its
 * defaults, so one context can serve many recordings.
 */
#include "Runtime/GfxDevice/Threaded/DisplayListContext.h"

#include "Foundation/Allocator/MemoryManager.h"

DisplayListContext::DisplayListContext() : stream(TAVIX_NEW(CommandStreamBuffer, kMemGfxThread)())
{
}

DisplayListContext::~DisplayListContext()
{
    TAVIX_DELETE(stream, kMemGfxThread);
}

void DisplayListContext::Reset()
{
    recordingFailed = false;
    shadersSet = false;
    for (bool& active : stageActive)
        active = false;
    fogParamsOffset = kNoFog;
    stencilRefBits = 0;
    stream->ResetGrowable();
    patches.Clear();
    // Drops the pointers without releasing the lists, whose references the recorded list takes
    // over.
    calledLists.clear();
}
