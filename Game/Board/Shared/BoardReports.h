#pragma once
// BoardReports: how the board tells the game's services what it counts, and
// asks them what the player owns. The services live over the board; the
// service registry installs its move count here, the progress manager its
// item counts, the score manager its points and the level controller its
// evaluation of the cells when they exist. Without them a report goes
// nowhere and the player owns nothing.

#include <cstdint>

#include "Kits/ClassLibrary/SystemDelegate.h"

namespace Game::Board
{
#define COUNT_HANDLER_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class CountHandler final : public System::TypedDelegate<CountHandler, void(int32_t)>
{
    TAVIX_MANAGED_CLASS(CountHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(COUNT_HANDLER_MEMBERS)
};

#define ITEM_COUNT_QUERY_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// The player's stored count of an item, by its key.
class ItemCountQuery final : public System::TypedDelegate<ItemCountQuery, int32_t(System::String*)>
{
    TAVIX_MANAGED_CLASS(ItemCountQuery, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(ITEM_COUNT_QUERY_MEMBERS)
};

#define BOARD_REPORTS_MEMBERS(X)                                                                   \
    X(Static, CountHandler*, MoveCounter, kScriptingFieldPrivate)                                  \
    X(Static, ItemCountQuery*, ItemCounter, kScriptingFieldPrivate)                                \
    X(Method, CountMove)                                                                           \
    X(Static, CountHandler*, PointsAdder, kScriptingFieldPrivate)                                  \
    X(Methods, StoredItemCount, AddPoints)                                                         \
    X(Static, System::Action*, CellEvaluator, kScriptingFieldPrivate)                              \
    X(Method, EvaluateCellComponents)

class BoardReports : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardReports, System::Object)

    // The moves or steps a limit has left, after each one used.
    static void CountMove(int32_t movesLeft);

    // The player's stored count of the item; 0 for none, or without the player's progress.
    static int32_t StoredItemCount(System::String* key);

    // Points the board awards outside a matched group (the level-end bonus),
    // for the level's score.
    static void AddPoints(int32_t points);

    // The board changed outside a resolve pass (pieces took new kinds): the
    // level controller evaluates the cells' components again.
    static void EvaluateCellComponents();

    TAVIX_MANAGED_MEMBERS(BOARD_REPORTS_MEMBERS)
};
}  // namespace Game::Board
