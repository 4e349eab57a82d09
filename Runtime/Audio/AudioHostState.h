#pragma once
// The process-wide record that the audio manager keeps current and every
// plug-in effect instance points at.

#include <atomic>
#include <cstdint>

struct AudioHostState
{
    uint64_t tick;        // frames mixed: written by the master unit on the mixer thread
    uint32_t flags;       // kAudioHostState* bits: written on the main thread
    uint32_t sampleRate;  // the kit's output rate
};
static_assert(sizeof(AudioHostState) == 16,
              "AudioHostState is a 64-bit tick, a flag word and a rate");

enum
{
    kAudioHostStateUpdated = 1 << 0,  // set by every frame update
    kAudioHostStatePaused = 1 << 1,   // set while the player is paused
};

AudioHostState& GetAudioHostState();

// The flag word and the rate cross from the main thread to the units on the
// mixer thread: both sides store and load them through these.
inline void StoreAudioHostWord(uint32_t& word, uint32_t value)
{
    std::atomic_ref<uint32_t>(word).store(value, std::memory_order_relaxed);
}
inline uint32_t LoadAudioHostWord(uint32_t& word)
{
    return std::atomic_ref<uint32_t>(word).load(std::memory_order_relaxed);
}
