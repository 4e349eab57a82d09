// The timed reward on a fixed wall clock (in a zone without an offset): when
// a claim is allowed again, the claim streak, the percent bands of the reward
// kinds, and that a claim while the store is busy records nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/Tests/StoreTestSupport.h"
#include "Game/Services/TimedRewardManager.h"
#include "Platform/Host/HostTime.h"
#include "Runtime/GameCode/Random.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;
using namespace Game::Services;
// The fixture pins the host's wall clock to noon of day 10 and puts a fresh record, three coin
// rewards and a new reward manager in place. The tests then store a last claim time, move the
// clock, and either ask the manager whether a claim is allowed or make one. What a claim did is
// read from the record's coins, the stored claim text, the streak and the claim event. Clock, time
// zone and random state are shared by the whole process, so TearDown resets them after each test.
#define CLAIM_COUNTER_MEMBERS(X) X(Field, int32_t, claims, kScriptingFieldPublic)

// Counts the claims announced. It is a managed object so that a RewardClaimedHandler can be bound
// to it as its target.
class ClaimCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(ClaimCounter, System::Object)

    void Claimed(TimedRewardManager*) { ++claims; }
    // Declares claims from the member list above, which is why the class body shows no field.
    TAVIX_MANAGED_MEMBERS(CLAIM_COUNTER_MEMBERS)
};

namespace
{
using System::DateTime;

// Seconds since 1970 of a day of June 2026 (day 10 is "today") at a time.
double At(int32_t day, int32_t hour, int32_t minute = 0)
{
    DateTime time;
    time.ctor(2026, 6, day, hour, minute, 0, System::DateTimeKind::Utc);
    // The constant is the tick count at the start of 1970. The subtraction is done on integers,
    // because a tick count of this size is too large for a double to hold exactly; only the small
    // difference is converted. At(10, 12) gives 1781092800.
    return double(time.get_Ticks() - 621355968000000000) / double(DateTime::kTicksPerSecond);
}

// Moves the wall clock and leaves it moved, so a caller that needs another "now" has to set the
// clock again afterwards.
DateTime LocalAt(double seconds)
{
    HostSetWallClock(seconds);
    return DateTime::get_Now();
}

class TimedRewardTest : public StoreScene
{
protected:
    void SetUp() override
    {
        StoreScene::SetUp();
        // With a zero offset the local times that the manager stores and compares are the same as
        // the times At builds; otherwise the midnights in the cases would shift.
        HostSetTimeZone("UTC0");
        HostSetWallClock(At(10, 12));
        // These statics outlive a test. They are cleared before get_Instance below, so that a
        // manager or handler of an earlier test is not met again.
        SingletonBehaviour<TimedRewardManager>::s_Instance = nullptr;
        SingletonBehaviour<TimedRewardManager>::s_Quitting = false;
        TimedRewardManager::RewardClaimed = nullptr;
        record = New<PlayerSaveRecord>();
        record->Initialise();
        ProgressManager::get_Instance()->Record = record;
        store = StoreManager::get_Instance();
        // The three rewards open from the start: coins of 10, 20 and 30.
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* product = New<StoreProductRecord>();
            product->ProductId = Str(kRewardProductIds[i]);
            product->Kind = ProductKind::Kind0;
            product->PriceText = Str("0");
            product->Quantity = 10 * (i + 1);
            product->ExcludedFlag = true;
            store->AddProduct(product);
        }
        rewards = TimedRewardManager::get_Instance();
        // The products are in the store by now, so the list has something to load.
        rewards->LoadRewardList();
        rewards->LoadLastClaimTime();
    }
    void TearDown() override
    {
        // NAN is no time and null no zone, so later tests do not run on this fixture's fixed
        // values.
        HostSetWallClock(NAN);
        HostSetTimeZone(nullptr);
        *GetGlobalRandomState() = MakeRandomState(1);
        StoreScene::TearDown();
    }
    // The last claim stored at that moment and read back.
    void ClaimedAt(double seconds)
    {
        // Written in the manager's own stored format, so loading takes the same path as after a
        // restart of the game. The clock stays at the claim's moment: set "now" after this call,
        // not before.
        TavixEngine::PlayerPrefs::SetString(Str(kLastClaimTimeKey),
                                            LocalAt(seconds).ToString(Str(kStoredDateTimeFormat)));
        rewards->LoadLastClaimTime();
    }
    // Reads the preferences and not the manager's field, so it shows what would survive a restart;
    // empty when no claim is stored.
    static std::string StoredClaim()
    {
        return Utf8(TavixEngine::PlayerPrefs::GetString(Str(kLastClaimTimeKey), Str("")));
    }

    PlayerSaveRecord* record = nullptr;
    StoreManager* store = nullptr;
    TimedRewardManager* rewards = nullptr;
};

TEST_F(TimedRewardTest, AFreshInstallClaimsOnceAndThenWaitsForTheNextDay)
{
    EXPECT_DOUBLE_EQ(rewards->RepeatAfterHours, 6.0);
    EXPECT_TRUE(rewards->IsRewardAvailable());
    auto* counter = New<ClaimCounter>();
    TimedRewardManager::add_RewardClaimed(
        RewardClaimedHandler::Bind<&ClaimCounter::Claimed>(counter));
    // The reward is drawn at random and may be worth 10, 20 or 30 coins, so the expected sum is
    // built from the reward that came back.
    const int32_t coins = record->get_Coins();
    StoreProductRecord* reward = rewards->ClaimReward();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(record->get_Coins(), coins + reward->Quantity);  // bought through the store
    EXPECT_EQ(rewards->ClaimStreak, 1);
    EXPECT_EQ(counter->claims, 1);
    EXPECT_EQ(StoredClaim(), "06/10/2026 12:00:00");
    // One minute and almost twelve hours later are both refused: on the day of the claim the six
    // hours do not help.
    for (double later : {At(10, 12, 1), At(10, 23, 59)})
    {
        HostSetWallClock(later);
        EXPECT_FALSE(rewards->IsRewardAvailable());
    }
    HostSetWallClock(At(11, 18));
    EXPECT_TRUE(rewards->IsRewardAvailable());
}

// Three rules meet here: none on the day of the claim, at least RepeatAfterHours after a claim of
// yesterday, and no further wait once a full day has passed. The six hours are inclusive: 22:00 to
// 04:00 is allowed, 22:00 to 03:00 is not.
TEST_F(TimedRewardTest, AClaimIsAllowedAgainOnTheNextDayAfterSixHoursOrAfterADay)
{
    struct Case
    {
        double claimed;
        double now;
        bool available;
    } cases[] = {
        {At(9, 22), At(10, 3), false},  // yesterday, 5 hours
        {At(9, 22), At(10, 4), true},   // yesterday, 6 hours
        {At(9, 8), At(10, 0), true},    // yesterday, from midnight on
        {At(9, 8), At(9, 23, 59), false}, {At(10, 1), At(10, 23), false},  // earlier today
        {At(8, 23), At(10, 0, 30), true},  // not yesterday, more than a day
        {At(8, 23, 30), At(9, 23), true},  // yesterday, 23.5 hours
    };
    for (const Case& c : cases)
    {
        ClaimedAt(c.claimed);
        // Must follow ClaimedAt, which has just set the clock to the time of the claim.
        HostSetWallClock(c.now);
        EXPECT_EQ(rewards->IsRewardAvailable(), c.available)
            << Utf8(rewards->lastClaimText) << " at " << Utf8(DateTime::get_Now().ToString());
    }
    // A stored text that is no time counts as no claim.
    TavixEngine::PlayerPrefs::SetString(Str(kLastClaimTimeKey), Str("soon"));
    rewards->LoadLastClaimTime();
    EXPECT_EQ(rewards->GetLastClaimTime().get_Ticks(), 0);
    EXPECT_TRUE(rewards->IsRewardAvailable());
}

// Less than 48 hours since the last claim adds one to the streak; 48 hours or more start it at 1.
// So 25.5 hours turn 5 into 6, while exactly 48 hours already give 1.
TEST_F(TimedRewardTest, TheStreakGrowsWithinTwoDaysAndStartsAgainAfter)
{
    struct Case
    {
        double claimed;
        double now;
        int32_t streakAfter;  // from 5
    } cases[] = {
        {At(8, 23), At(10, 0, 30), 6},  // 25.5 hours
        {At(7, 12), At(10, 12), 1},     // three days
        {At(8, 12), At(10, 12), 1},     // exactly two days
    };
    for (const Case& c : cases)
    {
        ClaimedAt(c.claimed);
        HostSetWallClock(c.now);
        // Set in each round, since the claim of the round before has changed it.
        rewards->ClaimStreak = 5;
        ASSERT_NE(rewards->ClaimReward(), nullptr);
        EXPECT_EQ(rewards->ClaimStreak, c.streakAfter) << Utf8(rewards->lastClaimText);
        EXPECT_EQ(Utf8(rewards->lastClaimText), Utf8(DateTime::get_Now().ToString()));
    }
}

// At progress -1 a draw of 50 gives kind 1, 51 gives kind 2 and 80 gives kind 0, so kinds do not
// rise with the draw. Progress values below -1 give kind 1 in the cases here.
TEST_F(TimedRewardTest, TheProgressPicksTheBandsThatMapADrawToAKind)
{
    struct Case
    {
        int32_t progress;
        int32_t draw;
        int32_t kind;
    } cases[] = {
        {60, 100, 2}, {60, 99, 1}, {80, 98, 0}, {-1, 80, 0}, {-1, 50, 1}, {-1, 51, 2},
        {15, 79, 2},  {16, 95, 3}, {26, 95, 4}, {36, 98, 6}, {45, 99, 0}, {46, 97, 8},
        {55, 99, 1},  {56, 97, 9}, {75, 0, 4},  {76, 99, 1}, {-2, 80, 1}, {-40, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimedRewardManager::KindForDraw(c.progress, c.draw), c.kind)
            << c.progress << " " << c.draw;
    // The end is exclusive. Only with 101 can progress 60 draw the 100 that the first case maps to
    // kind 2; an end of 100 stops at 99.
    EXPECT_EQ(TimedRewardManager::DrawRangeEnd(60), 101);
    EXPECT_EQ(TimedRewardManager::DrawRangeEnd(80), 100);
    EXPECT_EQ(TimedRewardManager::DrawRangeEnd(-1), 100);
    EXPECT_EQ(TimedRewardManager::DrawRangeEnd(-2), 0);
    // Without results the progress is -1: one draw gives one of that row's kinds.
    for (int32_t i = 0; i < 200; ++i)
    {
        const int32_t kind = TimedRewardManager::DrawRewardKind();
        EXPECT_TRUE(kind >= 0 && kind <= 2) << kind;
    }
}

TEST_F(TimedRewardTest, AClaimWhileTheStoreIsBusyOrOfAMissingKindRecordsNothing)
{
    // Two days back, so a claim is due and only the busy store can be the reason for the refusal.
    ClaimedAt(At(8, 12));
    HostSetWallClock(At(10, 12));
    const std::string before = StoredClaim();
    // A recorded claim would change 3 to 1 here, as exactly 48 hours have passed.
    rewards->ClaimStreak = 3;
    store->SetPurchaseInProgress(true);
    EXPECT_EQ(rewards->ClaimReward(), nullptr);
    EXPECT_EQ(StoredClaim(), before);
    EXPECT_EQ(rewards->ClaimStreak, 3);
    EXPECT_TRUE(rewards->IsRewardAvailable());
    store->SetPurchaseInProgress(false);

    // One reward only, and a draw that gives kind 2: an error, nothing granted or recorded.
    while (rewards->rewards->get_Count() > 1)
        rewards->rewards->RemoveAt(rewards->rewards->get_Count() - 1);
    // Looks for a seed whose first draw gives kind 2 instead of relying on a known one. The test
    // draw uses up random state, so the seed is set again after the loop and the claim repeats
    // that same draw.
    uint32_t seed = 1;
    for (;; ++seed)
    {
        *GetGlobalRandomState() = MakeRandomState(seed);
        // The range has to match DrawRangeEnd(-1), which is 100, or the claim would turn the same
        // seed into another number.
        if (TimedRewardManager::KindForDraw(-1, TavixEngine::Random::Range(0, 100)) == 2)
            break;
    }
    *GetGlobalRandomState() = MakeRandomState(seed);
    const int32_t coins = record->get_Coins();
    // The kind is looked up in the reward list, and a list of one has no place for kind 2. The
    // error is announced before the claim that logs it.
    TestLog::ExpectError("TimedRewardManager: no reward of kind 2 among 1");
    EXPECT_EQ(rewards->ClaimReward(), nullptr);
    EXPECT_EQ(record->get_Coins(), coins);
    EXPECT_EQ(StoredClaim(), before);
    EXPECT_EQ(rewards->ClaimStreak, 3);
    // No rewards at all: none.
    rewards->rewards = New<RewardList>();
    EXPECT_EQ(rewards->ClaimReward(), nullptr);
    EXPECT_EQ(StoredClaim(), before);
}
}  // namespace
}  // namespace DataTests

// Stands outside the namespaces, hence the qualified name, and takes the same member list as the
// class body, so the two cannot drift apart.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::ClaimCounter, "Game.Data.Tests", "DataTests",
                                 "ClaimCounter", CLAIM_COUNTER_MEMBERS);
