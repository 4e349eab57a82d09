#pragma once
// How legacy networking reaches the states of a legacy Animation component
// that a network view observes (slot GetIAnimationStateNetworkProvider, null
// while the animation module is absent). Each state travels as a 12-byte
// record in host byte order: byte 0 enabled (1 or 0), bytes 1-3 unused, the
// weight and the time as float32. The caller asks for the count, then writes
// or reads a buffer of 12 bytes per state; a count above the state count is
// not allowed.

#include <cstdint>

class Animation;

constexpr int kAnimationStateRecordSize = 12;

class IAnimationStateNetworkProvider
{
public:
    // Builds the states when needed.
    virtual int32_t GetStateCount(Animation& animation) = 0;
    virtual void WriteStates(Animation& animation, uint8_t* buffer, int32_t count) = 0;
    virtual void ReadStates(Animation& animation, const uint8_t* buffer, int32_t count) = 0;

protected:
    ~IAnimationStateNetworkProvider() = default;
};
