/*
 * Turns a level's goals into icon and count pairs for display. BuildGoalSummaries walks the goal
 * list in order, and the type of a goal decides which icon table is searched and which target
 * count is read. Piece goals first pass through PieceGoalIcon, which works out their two-part
 * lookup key, and a goal whose icon is found becomes a summary through MakeGoalSummary.
 */
#include "Game/Screens/Widgets/GoalSummaries.h"

#include "Game/Board/Goals/CountingGoals.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Screens/Widgets/TileIcons.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Screens
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
// The tile icon of a piece goal: (state, kind) with the goal's checks, the
// first state of a state set, 8 for the kind of a flagged kind set.
TileIcon* PieceGoalIcon(PieceGoal* goal, TileIconTable* icons)
{
    // A state or kind the goal does not check is looked up as 0: checking state 2 but no kind
    // searches for (2, 0).
    int32_t first = goal->CheckState ? goal->GoalState : 0;
    // A state set replaces the state chosen above whether or not CheckState is set, and needs at
    // least one state in it.
    if (auto* states = As<StateSetPieceGoal>(goal); Live(states))
        first = Deref(states->States)->get_Item(0);
    int32_t second = goal->CheckKind ? goal->GoalKind : 0;
    if (auto* kinds = As<KindSetPieceGoal>(goal);
        goal->CheckKind && Live(kinds) && kinds->KindSetFlag)
        second = 8;
    return Deref(icons)->Find(first, second);
}
}  // namespace

GoalSummary* LevelGoalSummaries::MakeGoalSummary(int32_t kind, TavixEngine::Sprite* icon,
                                                 int32_t count)
{
    auto* summary = New<GoalSummary>();
    summary->summaryKind = kind;
    summary->summaryIcon = icon;
    summary->summaryCount = count;
    return summary;
}

GoalSummaryList* LevelGoalSummaries::BuildGoalSummaries(LevelDefinition* level,
                                                        TileIconTable* tileIcons,
                                                        PieceIconTable* pieceIcons)
{
    auto* summaries = New<GoalSummaryList>();
    auto* list = As<LevelGoalList>(Deref(level)->GetGoal());
    // Callers get an empty list here, not null.
    if (!Live(list) || list->get_Goals() == nullptr)
        return summaries;
    LevelGoalList::GoalList* goals = list->get_Goals();
    for (int32_t i = 0; i < goals->get_Count(); ++i)
    {
        LevelGoal* goal = goals->get_Item(i);
        if (!Live(goal))
            continue;
        // Stays null for goal types matched by neither branch below, which leaves them out of the
        // result.
        TileIcon* icon = nullptr;
        int32_t count = 0;
        if (auto* pieces = As<PieceGoal>(goal); Live(pieces))
        {
            icon = PieceGoalIcon(pieces, tileIcons);
            count = pieces->TargetCount;
        }
        else if (auto* layers = As<TemplateCoverLayerGoal>(goal); Live(layers))
        {
            icon = Deref(pieceIcons)->Find(layers->GoalLayerType, layers->GoalLayerKind);
            count = layers->Target;
        }
        // Both goal types get summary kind 1.
        if (icon != nullptr)
            summaries->Add(MakeGoalSummary(1, icon->GetIcon(), count));
    }
    return summaries;
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::GoalSummary, "Game.Screens", "Game.Screens",
                                 "GoalSummary", GOAL_SUMMARY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelGoalSummaries, "Game.Screens", "Game.Screens",
                                 "LevelGoalSummaries", LEVEL_GOAL_SUMMARIES_MEMBERS);
