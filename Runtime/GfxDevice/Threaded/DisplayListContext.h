#pragma once
// A display list being recorded: the growable stream the commands go into,
// the patches that say where property values go when the list is played, and
// the state the recorded calls leave behind. The threaded client holds two,
// so recordings nest two deep.

#include <cstdint>

#include "Foundation/Threads/CommandStreamBuffer.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

class ThreadedDisplayList;

struct DisplayListContext
{
    enum : int32_t
    {
        kNoFog = -1,        // no fog call was recorded
        kFogDisabled = -2,  // the last fog call disabled fog
    };

    DisplayListContext();
    ~DisplayListContext();
    DisplayListContext(const DisplayListContext&) = delete;
    DisplayListContext& operator=(const DisplayListContext&) = delete;

    // Empties the recording (storage kept) and forgets its state.
    void Reset();

    CommandStreamBuffer* stream;
    PatchSet patches;
    bool recordingFailed = false;
    bool shadersSet = false;
    bool stageActive[kShaderStageCount] = {};
    int32_t fogParamsOffset = kNoFog;
    int32_t stencilRefBits = 0;
    // Lists the recording calls, each with a reference that the list being
    // recorded takes over.
    dynamic_array<ThreadedDisplayList*> calledLists{kMemGfxThread};
};
