#pragma once
// The 27 reverb settings that reverb filters and reverb zones pick by number
// (0 off, 1 generic, ... 26 psychotic); 27 and any other number mean the
// component's own fields.

#include "Kits/Sound/SoundTypes.h"

constexpr int kReverbPresetCount = 27;
constexpr int kReverbPresetUser = 27;

inline bool IsReverbPreset(int preset)
{
    return preset >= 0 && preset < kReverbPresetCount;
}

// The preset's row; `preset` must satisfy IsReverbPreset.
const sound::ReverbProperties& GetReverbPreset(int preset);
