#pragma once
// The animation module's IAnimationStateNetworkProvider, registered while the
// animation manager exists.

#include "Runtime/ObjectModel/IAnimationStateNetworkProvider.h"

class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int32_t GetStateCount(Animation& animation) override;
    void WriteStates(Animation& animation, uint8_t* buffer, int32_t count) override;
    // The weight is set directly (a fade goes on from it); enabling stamps
    // the current time.
    void ReadStates(Animation& animation, const uint8_t* buffer, int32_t count) override;
};

// Creates the provider and registers it; the second unregisters and frees it.
void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();
