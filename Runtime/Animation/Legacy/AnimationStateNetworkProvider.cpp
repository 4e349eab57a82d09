/*
 * Copies the states of an Animation component into fixed-size byte records for the network and
 * back: whether a state is enabled, its weight and its time. Records and states are matched by
 * position alone, so both ends need the same states in the same order. The three member functions
 * build the states first, so that counts and indices refer to the finished list. A single provider
 * object is kept for the create and destroy functions, which also register and unregister it.
 */
#include "Runtime/Animation/Legacy/AnimationStateNetworkProvider.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"

namespace
{
AnimationStateNetworkProvider* s_Provider = nullptr;

// The records that fit the component's states: more records than states is
// damaged data, reported, and the extra records are left alone.
int32_t RecordsWithinStates(Animation& animation, int32_t count)
{
    // A count up to the number of states passes unchanged, so fewer records touch only the first
    // states; 5 records for 3 states give 3.
    const int32_t states = animation.GetStateCount();
    if (count <= states)
        return count;
    ErrorString(FormatString("%d animation state records for %d states: the network data is "
                             "damaged, the extra records are ignored",
                             count, states)
                    .c_str());
    return states;
}
}  // namespace

int32_t AnimationStateNetworkProvider::GetStateCount(Animation& animation)
{
    animation.BuildAnimationStates();
    return animation.GetStateCount();
}

void AnimationStateNetworkProvider::WriteStates(Animation& animation, uint8_t* buffer,
                                                int32_t count)
{
    animation.BuildAnimationStates();
    count = RecordsWithinStates(animation, count);
    for (int32_t i = 0; i < count; ++i)
    {
        const AnimationState& state = *animation.GetStateAt(i);
        uint8_t* record = buffer + i * kAnimationStateRecordSize;
        // Byte 0 holds the flag, bytes 4 to 7 the weight and bytes 8 to 11 the time; bytes 1 to 3
        // are not written. ReadStates relies on the same offsets.
        record[0] = state.GetEnabled() ? 1 : 0;
        const float weight = state.GetWeight();
        const float time = float(state.GetTime());
        std::memcpy(record + 4, &weight, sizeof weight);
        std::memcpy(record + 8, &time, sizeof time);
    }
}

void AnimationStateNetworkProvider::ReadStates(Animation& animation, const uint8_t* buffer,
                                               int32_t count)
{
    animation.BuildAnimationStates();
    count = RecordsWithinStates(animation, count);
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationState& state = *animation.GetStateAt(i);
        const uint8_t* record = buffer + i * kAnimationStateRecordSize;
        float weight, time;
        // Copied bytewise, as a record inside a byte buffer need not be aligned for a float.
        std::memcpy(&weight, record + 4, sizeof weight);
        std::memcpy(&time, record + 8, sizeof time);
        state.SetEnabled(record[0] != 0);
        state.SetWeight(weight);
        state.SetTime(time);
    }
}

void CreateAnimationStateNetworkProvider()
{
    // A second call keeps the existing provider and only registers it again.
    if (s_Provider == nullptr)
        s_Provider = TAVIX_NEW(AnimationStateNetworkProvider, kMemAnimation)();
    SetIAnimationStateNetworkProvider(s_Provider);
}

void DestroyAnimationStateNetworkProvider()
{
    // Unregistered before it is freed, so that the interface does not point at a deleted object.
    SetIAnimationStateNetworkProvider(nullptr);
    TAVIX_DELETE(s_Provider, kMemAnimation);
    s_Provider = nullptr;
}
