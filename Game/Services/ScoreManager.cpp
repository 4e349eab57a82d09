/*
 * Turns board events into points and reports them to listeners in a fixed order. Start resets the
 * figures, then subscribes the handlers; a match or a special piece refills Entries, and
 * PointsForGroup converts the number of pieces to points. The score, the star rating and the
 * PointsAwarded listeners are then updated in that order. Pieces collected one by one gather in
 * Entries and CollectedCount until AwardCollectedTiles pays them out together.
 */
#include "Game/Services/ScoreManager.h"

#include <string>

#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Pieces/SpecialTiles.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Data/Records/AnalyticsRecords.h"
#include "Game/Services/ServiceRegistry.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Data;

const char* const kScoreResetLogText = "ScoreManager: reset for the level";
const char* const kScoreLogText = "ScoreManager: special piece points ";

namespace
{
const char* const kNoCurrentLevelWarning =
    "ScoreManager: no current level, the star thresholds stay as they were";
}

ValueHandler* ScoreManager::ScoreChanged = nullptr;
ValueHandler* ScoreManager::StarsChanged = nullptr;
PointsHandler* ScoreManager::PointsAwarded = nullptr;

// The reset comes first, so the thresholds are read before the first board event can award points.
void ScoreManager::Start()
{
    ResetForLevel();
    Subscribe(true);
}

void ScoreManager::OnDestroy()
{
    SingletonBehaviour<ScoreManager>::OnDestroy();
    Subscribe(false);
}

void ScoreManager::Subscribe(bool add)
{
    // Each call binds new delegates, so removal relies on delegates with the same target and
    // method comparing equal. A handler added in one branch needs its counterpart in the other,
    // because the board's events are static and would go on calling a destroyed manager.
    auto* group = TileGroupHandler::Bind<&ScoreManager::OnGroupMatched>(this);
    auto* special = TileHandler::Bind<&ScoreManager::OnSpecialTileCleared>(this);
    auto* removed = TileHandler::Bind<&ScoreManager::OnTileRemoved>(this);
    if (add)
    {
        BoardReports::PointsAdder = CountHandler::Bind<&ScoreManager::AddPoints>(this);
        TileGroupAction::add_GroupApplied(group);
        BombTile::add_Exploded(special);
        LineTile::add_LineFired(special);
        ColourTile::add_ColourFired(special);
        PlainAnimatedTile::add_SpecialFired(special);
        DefaultTile::add_TileRemoved(removed);
    }
    else
    {
        // PointsAdder is a single slot, assigned and not combined. The target test keeps a
        // departing manager from clearing a slot that another manager has taken since.
        if (BoardReports::PointsAdder != nullptr && BoardReports::PointsAdder->get_Target() == this)
            BoardReports::PointsAdder = nullptr;
        TileGroupAction::remove_GroupApplied(group);
        BombTile::remove_Exploded(special);
        LineTile::remove_LineFired(special);
        ColourTile::remove_ColourFired(special);
        PlainAnimatedTile::remove_SpecialFired(special);
        DefaultTile::remove_TileRemoved(removed);
    }
}

void ScoreManager::RaiseScoreChanged()
{
    ServiceRegistry* registry = ServiceRegistry::get_Instance();
    if (registry != nullptr && registry->Context != nullptr)
        registry->SetLevelScore(Score);
    if (ScoreChanged != nullptr)
        ScoreChanged->Invoke(Score);
}

void ScoreManager::RaisePointsAwarded(float points, ScoreEntryList* entries)
{
    if (PointsAwarded != nullptr)
        PointsAwarded->Invoke(points, entries);
}

void ScoreManager::set_Score(float value)
{
    Score = value;
    RaiseScoreChanged();
}

void ScoreManager::ResetForLevel()
{
    GameLog::Log(kScoreResetLogText);
    Score = 0.0f;
    RaiseScoreChanged();
    // Set directly and not through UpdateStars, so StarsChanged stays silent. The ScoreChanged
    // listeners called above still see the old star count.
    Stars = 0;
    LastPoints = 0.0f;
    LevelDefinition* level = LevelCatalog::get_Instance()->GetCurrentLevel();
    if (level == nullptr)
    {
        GameLog::LogWarning(kNoCurrentLevelWarning);
        return;
    }
    (*StarThresholds)[0] = level->oneStarScore;
    (*StarThresholds)[1] = level->twoStarScore;
    (*StarThresholds)[2] = level->threeStarScore;
}

void ScoreManager::ResetScore()
{
    Score = 0.0f;
    RaiseScoreChanged();
    Stars = 0;
}

// The board reaches this through BoardReports::PointsAdder. It raises ScoreChanged but not
// PointsAwarded, and the stars are rated again at the next award.
void ScoreManager::AddPoints(int32_t points)
{
    Score += static_cast<float>(points);
    RaiseScoreChanged();
}

int32_t ScoreManager::UpdateStars(float score)
{
    int32_t stars = 0;
    // From the top down, so the first threshold reached decides. With thresholds 1000, 2000 and
    // 3000, a score of 2500 fails at i = 2, passes at i = 1 and gives 2 stars; a score equal to a
    // threshold reaches it.
    for (int32_t i = 2; i >= 0; --i)
        if ((*StarThresholds)[i] <= score)
        {
            stars = i + 1;
            break;
        }
    if (stars != Stars)
    {
        Stars = stars;
        if (StarsChanged != nullptr)
            StarsChanged->Invoke(static_cast<float>(stars));
    }
    return stars;
}

float ScoreManager::PointsForGroup(float count)
{
    // Term i is 2 term(i-1) - term(i-2) + 40, from 0 and 80; another term
    // follows while i + 1 < count, compared as floats.
    float before = 0.0f;
    float term = 0.0f;
    for (int32_t i = 0; static_cast<float>(i) < count; ++i)
    {
        // For count 4 the terms are 0, 80, 2*80 - 0 + 40 = 200 and 2*200 - 80 + 40 = 360, so the
        // second, third and fourth pieces add 80, 120 and 160. A count of 0 never enters the loop
        // and gives 0.
        const float next = i == 0 ? 0.0f : i == 1 ? 80.0f : 2.0f * term - before + 40.0f;
        before = term;
        term = next;
    }
    return term;
}

ScoreEntry* ScoreManager::EntryOf(DefaultTile* tile)
{
    return New<ScoreEntry>(tile->get_State(), tile->get_Kind());
}

void ScoreManager::Award(float points)
{
    // LastPoints and Score are both set before the first event, so listeners read the new figures.
    // ScoreChanged goes out before the stars are rated, so its listeners may still see the
    // previous rating.
    LastPoints = points;
    Score += points;
    RaiseScoreChanged();
    UpdateStars(Score);
    RaisePointsAwarded(points, Entries);
}

void ScoreManager::OnGroupMatched(TileGroupAction*,
                                  System::Collections::Generic::List<DefaultTile*>* tiles)
{
    Entries = New<ScoreEntryList>();
    for (int32_t i = 0; i < Deref(tiles)->get_Count(); ++i)
        Entries->Add(EntryOf(tiles->get_Item(i)));
    Award(PointsForGroup(static_cast<float>(tiles->get_Count())));
}

void ScoreManager::OnSpecialTileCleared(DefaultTile* tile)
{
    auto* affected = Deref(tile)->GetAffectedTiles(0);
    Entries = New<ScoreEntryList>();
    // Without affected pieces the list stays empty: the points are 0, and ScoreChanged and
    // PointsAwarded are raised all the same.
    if (affected != nullptr)
        for (int32_t i = 0; i < affected->get_Count(); ++i)
            Entries->Add(EntryOf(affected->get_Item(i)));
    const float points = PointsForGroup(static_cast<float>(Entries->get_Count()));
    LastPoints = points;
    Score += points;
    RaiseScoreChanged();
    UpdateStars(Score);
    GameLog::Log(
        System::String::Concat(System::String::New(kScoreLogText), System::SingleToText(points)));
    RaisePointsAwarded(points, Entries);
}

void ScoreManager::CollectTile(DefaultTile* tile)
{
    if (!Live(tile))
        return;
    if (Entries == nullptr)
        Entries = New<ScoreEntryList>();
    Entries->Add(EntryOf(tile));
    ++CollectedCount;
}

void ScoreManager::AwardCollectedTiles()
{
    // CollectedCount, not the length of Entries, sets the points. The clearing has to follow the
    // award, because Award passes Entries to the listeners; the null then makes the next
    // CollectTile start a new list.
    Award(PointsForGroup(static_cast<float>(CollectedCount)));
    Entries = nullptr;
    LastPoints = 0.0f;
    CollectedCount = 0;
}

void ScoreManager::OnTileRemoved(DefaultTile* tile)
{
    if (tile == nullptr || As<BonusTile>(tile) == nullptr)
        return;
    Score += BonusPoints;
    RaiseScoreChanged();
    // A list of its own leaves the pieces still gathering in Entries undisturbed; LastPoints keeps
    // its value too.
    auto* entries = New<ScoreEntryList>();
    entries->Add(EntryOf(tile));
    RaisePointsAwarded(BonusPoints, entries);
}

void ScoreManager::add_ScoreChanged(ValueHandler* handler)
{
    ScoreChanged = ValueHandler::Combine(ScoreChanged, handler);
}

void ScoreManager::remove_ScoreChanged(ValueHandler* handler)
{
    ScoreChanged = ValueHandler::Remove(ScoreChanged, handler);
}

void ScoreManager::add_StarsChanged(ValueHandler* handler)
{
    StarsChanged = ValueHandler::Combine(StarsChanged, handler);
}

void ScoreManager::remove_StarsChanged(ValueHandler* handler)
{
    StarsChanged = ValueHandler::Remove(StarsChanged, handler);
}

void ScoreManager::add_PointsAwarded(PointsHandler* handler)
{
    PointsAwarded = PointsHandler::Combine(PointsAwarded, handler);
}

void ScoreManager::remove_PointsAwarded(PointsHandler* handler)
{
    PointsAwarded = PointsHandler::Remove(PointsAwarded, handler);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ScoreManager, "Game.Data", "Game.Puzzle",
                                 "ScoreManager", SCORE_MANAGER_MEMBERS);
