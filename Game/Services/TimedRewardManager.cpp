/*
 * Decides when a periodic reward is due, draws its kind by weighted chance and buys the matching
 * product. Start and each resume load the state the rest works on: the product list and the text
 * of the last claim time, which is parsed again whenever a time is needed. ClaimReward draws a
 * kind from the table of rows and bands, uses it as an index into the product list, buys, updates
 * the streak and saves the new time. The due test in IsRewardAvailable is separate, and
 * ClaimReward does not run it.
 */
#include "Game/Services/TimedRewardManager.h"

#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/StoreManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Data;

const char* const kLastClaimTimeKey = "LastRewardClaim";

using System::DateTime;
using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;

// One band of a row: the draws from first to last give the kind (a row's
// unused bands cover nothing).
struct RewardBand
{
    int32_t first = 0;
    int32_t last = -1;
    int32_t kind = 1;
};

// One row of the table: the progress it covers, the end (excluded) of its
// draw, and its bands; a draw no band covers gives kind 1.
struct RewardRow
{
    int32_t lowest;
    int32_t highest;
    int32_t drawEnd;
    RewardBand bands[10];
};

constexpr int32_t kNoDrawBelow = -1;
constexpr int32_t kUndrawnKind = 1;
constexpr int32_t kHighestProgress = 0x7fffffff;

// The rows adjoin from -1 up to the highest int32, so a progress of -1 or more matches exactly
// one. A band's chance is its width over drawEnd: in the first row, draws 0 to 50 give kind 1 (51
// of 100), 51 to 79 kind 2 (29 of 100) and 80 to 99 kind 0 (20 of 100). A kind is an index into
// the reward list, so kind 9 needs ten products there.
constexpr RewardRow kRewardRows[] = {
    {-1, 15, 100, {{0, 50, 1}, {51, 79, 2}, {80, 99, 0}}},
    {16, 25, 100, {{0, 50, 1}, {51, 74, 2}, {75, 94, 0}, {95, 99, 3}}},
    {26, 35, 100, {{0, 45, 1}, {46, 74, 2}, {75, 89, 0}, {90, 94, 3}, {95, 99, 4}}},
    {36,
     45,
     100,
     {{0, 45, 2}, {46, 72, 3}, {73, 87, 1}, {88, 92, 4}, {93, 97, 5}, {98, 98, 6}, {99, 99, 0}}},
    {46,
     55,
     100,
     {{0, 40, 3},
      {41, 64, 4},
      {65, 84, 2},
      {85, 90, 5},
      {91, 94, 6},
      {95, 96, 7},
      {97, 97, 8},
      {98, 98, 0},
      {99, 99, 1}}},
    // 101 draws here.
    {56,
     75,
     101,
     {{0, 40, 4},
      {41, 64, 5},
      {65, 84, 3},
      {85, 90, 6},
      {91, 94, 7},
      {95, 96, 8},
      {97, 97, 9},
      {98, 99, 1},
      {100, 100, 2}}},
    {76,
     kHighestProgress,
     100,
     {{0, 40, 4},
      {41, 64, 5},
      {65, 84, 3},
      {85, 90, 6},
      {91, 94, 7},
      {95, 96, 8},
      {97, 97, 9},
      {98, 98, 0},
      {99, 99, 1}}},
};

// A null row means that no draw is made: DrawRangeEnd then gives 0 and KindForDraw gives
// kUndrawnKind.
const RewardRow* RowOf(int32_t progress)
{
    if (progress < kNoDrawBelow)
        return nullptr;
    for (const RewardRow& row : kRewardRows)
        if (progress >= row.lowest && progress <= row.highest)
            return &row;
    return nullptr;
}

String* Formatted(DateTime time)
{
    return time.ToString(String::New(kStoredDateTimeFormat));
}
}  // namespace

RewardClaimedHandler* TimedRewardManager::RewardClaimed = nullptr;

void TimedRewardManager::ctor()
{
    RepeatAfterHours = 6.0;
}

void TimedRewardManager::Start()
{
    LoadRewardList();
    LoadLastClaimTime();
}

void TimedRewardManager::OnApplicationPause(bool paused)
{
    if (paused)
        return;
    LoadRewardList();
    LoadLastClaimTime();
}

void TimedRewardManager::LoadRewardList()
{
    rewards = Deref(StoreManager::get_Instance())->GetRewardProducts();
    if (rewards == nullptr)
        rewards = New<RewardList>();
}

void TimedRewardManager::LoadLastClaimTime()
{
    lastClaimText = PlayerPrefs::GetString(String::New(kLastClaimTimeKey),
                                           Formatted(System::DateTimeMinValue()));
}

DateTime TimedRewardManager::GetLastClaimTime()
{
    // The text is null until it is first loaded or set; the earliest time then makes a reward
    // count as due.
    if (lastClaimText == nullptr)
        return System::DateTimeMinValue();
    DateTime time;
    if (!DateTime::TryParse(lastClaimText, &time))
    {
        GameLog::Log(String::Concat(
            String::New("TimedRewardManager: an unreadable claim time, read as none: "),
            lastClaimText));
        return System::DateTimeMinValue();
    }
    return time;
}

void TimedRewardManager::SetLastClaimTime(DateTime time)
{
    lastClaimText = Formatted(time);
}

void TimedRewardManager::SaveLastClaimTime()
{
    PlayerPrefs::SetString(String::New(kLastClaimTimeKey), lastClaimText);
}

// A claim made on yesterday's date waits for RepeatAfterHours: after one at 23:00, with the
// default 6.0, the next opens at 05:00 and not at midnight. For a claim on another date more than
// 24 hours must have passed, which rules out a second one on the same day.
bool TimedRewardManager::IsRewardAvailable()
{
    const DateTime now = DateTime::get_Now();
    DateTime yesterday;
    // The integer division drops the time of day, and taking one day off leaves yesterday's
    // midnight.
    yesterday.ctor(now.get_Ticks() / kTicksPerDay * kTicksPerDay - kTicksPerDay, now.get_Kind());
    const DateTime last = GetLastClaimTime();
    const double elapsedSeconds = now.SecondsSince(last);
    if (last.get_DayOfYear() == yesterday.get_DayOfYear())
        return elapsedSeconds / 3600.0 >= RepeatAfterHours;
    return elapsedSeconds / 86400.0 > 1.0;
}

StoreProductRecord* TimedRewardManager::ClaimReward()
{
    if (rewards == nullptr || rewards->get_Count() == 0)
        return nullptr;
    StoreManager* store = Deref(StoreManager::get_Instance());
    if (store->PurchaseInProgress)
    {
        GameLog::Log("TimedRewardManager: the store is busy; the reward waits");
        return nullptr;
    }
    const int32_t kind = DrawRewardKind();
    // The table can draw a kind that a short list does not hold. Leaving here, before the
    // purchase, also leaves the stored time and the streak as they were.
    if (kind < 0 || kind >= rewards->get_Count())
    {
        GameLog::LogError(
            String::New(("TimedRewardManager: no reward of kind " + std::to_string(kind) +
                         " among " + std::to_string(rewards->get_Count()))
                            .c_str()));
        return nullptr;
    }
    StoreProductRecord* product = rewards->get_Item(kind);
    store->Purchase(Deref(product)->ProductId, false, false);
    // The old time has to be read before SetLastClaimTime replaces it. A gap of 47 hours extends
    // the streak, one of 48 restarts it at 1; a first claim measures from the earliest time and so
    // starts at 1 too.
    const DateTime last = GetLastClaimTime();
    const DateTime now = DateTime::get_Now();
    if (now.DaysSince(last) >= 2.0)
        ClaimStreak = 1;
    else
        ++ClaimStreak;
    SetLastClaimTime(now);
    // This writes the text that SetLastClaimTime has just made. The handlers run afterwards, so
    // they find the new time and streak in place.
    SaveLastClaimTime();
    if (RewardClaimed != nullptr)
        RewardClaimed->Invoke(this);
    return product;
}

int32_t TimedRewardManager::DrawRangeEnd(int32_t progress)
{
    const RewardRow* row = RowOf(progress);
    return row != nullptr ? row->drawEnd : 0;
}

int32_t TimedRewardManager::KindForDraw(int32_t progress, int32_t draw)
{
    const RewardRow* row = RowOf(progress);
    if (row == nullptr)
        return kUndrawnKind;
    for (const RewardBand& band : row->bands)
        if (draw >= band.first && draw <= band.last)
            return band.kind;
    return kUndrawnKind;
}

int32_t TimedRewardManager::DrawRewardKind()
{
    const int32_t progress = Deref(ProgressManager::get_Instance())->GetLastLevelNumber();
    const int32_t end = DrawRangeEnd(progress);
    // Without a row there is no range to draw from, so Random is not asked.
    if (end == 0)
        return kUndrawnKind;
    return KindForDraw(progress, TavixEngine::Random::Range(0, end));
}

void TimedRewardManager::add_RewardClaimed(RewardClaimedHandler* handler)
{
    RewardClaimed = RewardClaimedHandler::Combine(RewardClaimed, handler);
}

void TimedRewardManager::remove_RewardClaimed(RewardClaimedHandler* handler)
{
    RewardClaimed = RewardClaimedHandler::Remove(RewardClaimed, handler);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::RewardClaimedHandler, "Game.Data", "Game.Puzzle",
                                 "RewardClaimedHandler", REWARD_CLAIMED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::TimedRewardManager, "Game.Data", "Game.Puzzle",
                                 "TimedRewardManager", TIMED_REWARD_MANAGER_MEMBERS);
