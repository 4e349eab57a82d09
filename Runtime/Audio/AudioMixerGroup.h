#pragma once
// The mixer group an audio source plays into. Mixers are not built yet: a
// stored reference is kept as read and never resolves, so sources route into
// the audio manager's groups.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"

class AudioMixerGroup : public Object
{
public:
    static constexpr int kClassID = ClassID(AudioMixerGroup);
    AudioMixerGroup() = delete;
};
