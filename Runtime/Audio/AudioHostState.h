#pragma once
// The process-wide record that the audio manager keeps current and every
// plug-in effect instance points at.

#include <cstdint>

struct AudioHostState
{
    uint64_t tick;        // frames mixed: written by the master unit on the mixer thread
    uint32_t flags;       // kAudioHostState* bits: written on the main thread
    uint32_t sampleRate;  // the kit's output rate
};
static_assert(sizeof(AudioHostState) == 16, "AudioHostState is a 64-bit tick, a flag word and a rate");

enum
{
    kAudioHostStateUpdated = 1 << 0,  // set by every frame update
    kAudioHostStatePaused = 1 << 1,   // set while the player is paused
};

AudioHostState& GetAudioHostState();
