/*
 * Reads the clock as a file time and ranks user records, best score first. Both comparers pass
 * their scores to one ascending float compare with the operands swapped, which makes the order
 * descending. AsComparison binds the comparer object itself, so a sort reads that object's state.
 */
#include "Game/Online/Users/UserSource.h"

#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Online
{
namespace
{
// The ticks from 0001-01-01 to 1601-01-01.
constexpr int64_t kFileTimeOffset = 504911232000000000;

int32_t CompareFloats(float a, float b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

float TotalScore(CloudUserRecord* user)
{
    float total = 0.0f;
    for (auto entry : *user->GetLevelScores())
        total += entry.value;
    return total;
}
}  // namespace

int64_t FileTimeNow()
{
    // Without the step to UTC the result would be off by the local time zone's offset.
    return System::DateTime::get_Now().ToUniversalTime().get_Ticks() - kFileTimeOffset;
}

int32_t TotalScoreComparer::Compare(CloudUserRecord* a, CloudUserRecord* b)
{
    // Nulls are settled first because TotalScore dereferences its user; two nulls are equal.
    if (a == nullptr || b == nullptr)
        return a != nullptr ? 1 : (b != nullptr ? -1 : 0);
    // With totals of 300 for a and 500 for b, CompareFloats(500, 300) gives 1 and a goes after b.
    return CompareFloats(TotalScore(b), TotalScore(a));
}

System::Comparison<CloudUserRecord*>* TotalScoreComparer::AsComparison()
{
    return System::Comparison<CloudUserRecord*>::Bind<&TotalScoreComparer::Compare>(this);
}

int32_t LevelScoreComparer::Compare(CloudUserRecord* a, CloudUserRecord* b)
{
    // Holds for the default Level of -1 too, and is decided before either record is read.
    if (Level < 0)
        return 0;
    return CompareFloats(b->GetLevelScore(Level), a->GetLevelScore(Level));
}

System::Comparison<CloudUserRecord*>* LevelScoreComparer::AsComparison()
{
    return System::Comparison<CloudUserRecord*>::Bind<&LevelScoreComparer::Compare>(this);
}
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::TotalScoreComparer, "Game.Online", "Game.Online",
                                 "TotalScoreComparer", TOTAL_SCORE_COMPARER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::LevelScoreComparer, "Game.Online", "Game.Online",
                                 "LevelScoreComparer", LEVEL_SCORE_COMPARER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserSource, "Game.Online", "Game.Online",
                                 "UserSource", USER_SOURCE_MEMBERS);
