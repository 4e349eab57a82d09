/*
 * Holds one function pointer and one installer name per frame step, in a fixed array indexed by
 * the enum. Installing fills an entry, removing empties it, and the getters just read it.
 */
#include "Runtime/GameCode/FrameSteps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
struct InstalledStep
{
    FrameStepCall call;
    const char* installer;
};

// Zero until installed; filled by static constructors of other libraries.
constinit InstalledStep s_Steps[kFrameStepCount] = {};

// Built from the same list as the enum, so a step's value indexes its own name.
constexpr const char* kStepNames[kFrameStepCount] = {
#define TAVIX_FRAME_STEP_NAME(name) #name,
    TAVIX_FRAME_STEPS(TAVIX_FRAME_STEP_NAME)
#undef TAVIX_FRAME_STEP_NAME
};

InstalledStep& Entry(FrameStep step)
{
    return s_Steps[static_cast<int>(step)];
}
}  // namespace

void InstallFrameStep(FrameStep step, const char* installer, FrameStepCall call)
{
    InstalledStep& entry = Entry(step);
    // Compared by content, as equal literals in different libraries may have different addresses.
    // Only the pointer is stored, so the string must outlive the entry.
    if (entry.installer != nullptr && std::strcmp(entry.installer, installer) != 0)
    {
        std::fprintf(stderr, "frame step %s is installed by %s; %s installs it again\n",
                     FrameStepName(step), entry.installer, installer);
        std::fflush(stderr);
        std::abort();
    }
    entry = {call, installer};
}

void RemoveFrameStep(FrameStep step, const char* installer)
{
    InstalledStep& entry = Entry(step);
    if (entry.installer != nullptr && std::strcmp(entry.installer, installer) == 0)
        entry = {};
}

FrameStepCall GetFrameStep(FrameStep step)
{
    return Entry(step).call;
}

const char* FrameStepName(FrameStep step)
{
    return kStepNames[static_cast<int>(step)];
}

const char* FrameStepInstaller(FrameStep step)
{
    return Entry(step).installer;
}

FrameStepCall ReplaceFrameStepForTests(FrameStep step, FrameStepCall call)
{
    const FrameStepCall previous = Entry(step).call;
    // A null call makes RunFrameStep skip the step while its installer stays recorded.
    Entry(step).call = call;
    return previous;
}
