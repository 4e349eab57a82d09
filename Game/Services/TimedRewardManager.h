#pragma once
// TimedRewardManager: the free periodic reward. A claim is allowed again on
// the next calendar day once RepeatAfterHours have passed since the last one,
// and in any case once more than a day has passed. Claiming draws a reward
// kind from percent bands that grow richer with the player's progress, buys
// the reward product of that kind through the store manager, and records the
// claim time in the preferences. A claim while the store is busy with another
// purchase records nothing, so that the day's reward is not lost.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ClassLibrary/SystemDelegate.h"

namespace Game::Services
{
class TimedRewardManager;

// The preferences key of the last claim's local time (kStoredDateTimeFormat).
extern const char* const kLastClaimTimeKey;

#define REWARD_CLAIMED_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class RewardClaimedHandler final
    : public System::TypedDelegate<RewardClaimedHandler, void(TimedRewardManager*)>
{
    TAVIX_MANAGED_CLASS(RewardClaimedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(REWARD_CLAIMED_HANDLER_MEMBERS)
};

using RewardList = System::Collections::Generic::List<Game::Data::StoreProductRecord*>;

#define TIMED_REWARD_MANAGER_MEMBERS(X)                                                            \
    X(Field, System::String*, lastClaimText, kScriptingFieldPrivate)                               \
    X(Field, int32_t, ClaimStreak, kScriptingFieldPublic)                                          \
    X(Field, double, RepeatAfterHours, kScriptingFieldPublic)                                      \
    X(Field, RewardList*, rewards, kScriptingFieldPrivate)                                         \
    X(Static, RewardClaimedHandler*, RewardClaimed, kScriptingFieldPrivate)                        \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnApplicationPause, LoadRewardList, LoadLastClaimTime, GetLastClaimTime,     \
      SetLastClaimTime, SaveLastClaimTime, IsRewardAvailable, ClaimReward, DrawRewardKind)         \
    X(Event, RewardClaimed)

class TimedRewardManager : public Game::Board::SingletonBehaviour<TimedRewardManager>
{
    TAVIX_MANAGED_CLASS(TimedRewardManager, Game::Board::SingletonBehaviour<TimedRewardManager>)

    void ctor();
    // Both reload the reward list and the last claim time (the pause only on resuming).
    void Start();
    void OnApplicationPause(bool paused);

    // The store's reward products open at the player's progress (an empty list without any).
    void LoadRewardList();
    // The stored last claim time's text; the earliest time's without one.
    void LoadLastClaimTime();
    // The last claim time; the earliest time for an absent or unreadable text.
    System::DateTime GetLastClaimTime();
    // In memory only.
    void SetLastClaimTime(System::DateTime time);
    void SaveLastClaimTime();
    bool IsRewardAvailable();
    // Draws, buys, records and announces a reward; none without rewards,
    // while the store is busy, or for a drawn kind beyond the list.
    Game::Data::StoreProductRecord* ClaimReward();
    // The reward kind for the player's progress, from one draw.
    static int32_t DrawRewardKind();
    // The kind that a draw r gives at progress P, and the end (excluded) of
    // P's draw range; 0 when P makes no draw.
    static int32_t KindForDraw(int32_t progress, int32_t draw);
    static int32_t DrawRangeEnd(int32_t progress);

    static void add_RewardClaimed(RewardClaimedHandler* handler);
    static void remove_RewardClaimed(RewardClaimedHandler* handler);

    TAVIX_MANAGED_MEMBERS(TIMED_REWARD_MANAGER_MEMBERS)
};
}  // namespace Game::Services
