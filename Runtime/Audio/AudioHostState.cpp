/*
 * Holds the single process-wide host record, all zero until the manager fills it.
 */
#include "Runtime/Audio/AudioHostState.h"

AudioHostState& GetAudioHostState()
{
    static AudioHostState state{0, 0, 0};
    return state;
}
