#pragma once
// The goals a level screen lists before play: one summary (icon and target
// count) per counting goal of the level's goal list, in list order, the icon
// from the tile icon table for piece goals and from the piece icon table for
// cover layer goals. A level's own data cannot see the screens' tables, so
// the list is built here from the level.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Data
{
class LevelDefinition;
}  // namespace Game::Data

namespace Game::Screens
{
class TileIconTable;
class PieceIconTable;

#define GOAL_SUMMARY_MEMBERS(X)                                                                    \
    X(Field, int32_t, summaryKind, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::Sprite*, summaryIcon, kScriptingFieldPublic)                             \
    X(Field, int32_t, summaryCount, kScriptingFieldPublic)

class GoalSummary : public System::Object
{
    TAVIX_MANAGED_CLASS(GoalSummary, System::Object)

    TAVIX_MANAGED_MEMBERS(GOAL_SUMMARY_MEMBERS)
};

using GoalSummaryList = System::Collections::Generic::List<GoalSummary*>;

#define LEVEL_GOAL_SUMMARIES_MEMBERS(X) X(Methods, BuildGoalSummaries, MakeGoalSummary)

class LevelGoalSummaries : public System::Object
{
    TAVIX_MANAGED_CLASS(LevelGoalSummaries, System::Object)

    // Empty when the level's goal is not a goal list; a goal without an icon
    // entry is left out.
    static GoalSummaryList* BuildGoalSummaries(Game::Data::LevelDefinition* level,
                                               TileIconTable* tileIcons,
                                               PieceIconTable* pieceIcons);
    static GoalSummary* MakeGoalSummary(int32_t kind, TavixEngine::Sprite* icon, int32_t count);

    TAVIX_MANAGED_MEMBERS(LEVEL_GOAL_SUMMARIES_MEMBERS)
};
}  // namespace Game::Screens
